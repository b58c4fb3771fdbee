/*
 * Turns a message box request into a button list and an answer, by way of handlers that other code
 * installs. A request goes to the paint deferral if that applies, else to the answerer, else to
 * the shower, and with neither installed to standard error. Help and the error beep use the same
 * kind of replaceable handler and do nothing while none is set.
 */
#include "platform/PlatformMessages.h"

#include <cstdio>
#include <QCoreApplication>

namespace Platform {
namespace {

// A static inside the function is built on first use, so a handler can be installed even during
// another unit's static initialization. An empty function means none is installed; the accessors
// below work alike.
TMessageBoxAnswerer& Answerer() {
    static TMessageBoxAnswerer answerer;
    return answerer;
}

TMessageBoxAnswerer& Shower() {
    static TMessageBoxAnswerer shower;
    return shower;
}

std::function<void(int)>& HelpHandler() {
    static std::function<void(int)> handler;
    return handler;
}

TBoxDeferral& Deferral() {
    static TBoxDeferral deferral;
    return deferral;
}

std::function<void()>& Beeper() {
    static std::function<void()> beeper;
    return beeper;
}

// Button labels keep the translation context of Qt's own message box.
QString Label(const char* text) { return QCoreApplication::translate("QMessageBox", text); }

// Without an interface (scripts, batch runs) the box goes to standard error
// and the first button answers.
int HeadlessBox(const TMessageBoxRequest& r) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(r.Caption), qPrintable(r.Text));
    // front() relies on MessageBoxButtons never returning an empty list. A Yes/No box is thus
    // answered IDYES.
    return MessageBoxButtons(r).front().Result;
}

}  // namespace

std::vector<TMessageBoxButton> MessageBoxButtons(const TMessageBoxRequest& r) {
    using R = TMessageBoxRole;
    std::vector<TMessageBoxButton> b;
    // A to-all request overrides the button set in Style. With Both the order is Yes, No, No to
    // All, Yes to All.
    if (r.ToAll != TToAllButtons::None) {
        b.push_back({Label("&Yes"), IDYES, R::Yes});
        b.push_back({Label("&No"), IDNO, R::No});
        if (r.ToAll == TToAllButtons::NoToAll || r.ToAll == TToAllButtons::Both)
            b.push_back({Label("N&o to All"), mrNoToAll, R::No});
        if (r.ToAll == TToAllButtons::YesToAll || r.ToAll == TToAllButtons::Both)
            b.push_back({Label("Yes to &All"), mrYesToAll, R::Yes});
        return b;
    }
    // Only the low four bits select the buttons; other flags are masked off. An unlisted value
    // gets a lone OK, which keeps the list non-empty.
    switch (r.Style & 0xF) {
    case MB_OKCANCEL:
        b.push_back({Label("OK"), IDOK, R::Accept});
        b.push_back({Label("Cancel"), IDCANCEL, R::Reject});
        break;
    case MB_YESNOCANCEL:
        b.push_back({Label("&Yes"), IDYES, R::Yes});
        b.push_back({Label("&No"), IDNO, R::No});
        b.push_back({Label("Cancel"), IDCANCEL, R::Reject});
        break;
    case MB_YESNO:
        b.push_back({Label("&Yes"), IDYES, R::Yes});
        b.push_back({Label("&No"), IDNO, R::No});
        break;
    default:
        b.push_back({Label("OK"), IDOK, R::Accept});
        break;
    }
    return b;
}

void SetMessageBoxHelpHandler(std::function<void(int)> handler) { HelpHandler() = std::move(handler); }
void OpenMessageBoxHelp(int helpContext) {
    if (HelpHandler())
        HelpHandler()(helpContext);
}

void SetMessageBoxAnswerer(TMessageBoxAnswerer answerer) { Answerer() = std::move(answerer); }
bool HasMessageBoxAnswerer() { return bool(Answerer()); }
void SetMessageBoxShower(TMessageBoxAnswerer shower) { Shower() = std::move(shower); }

void SetBoxDeferral(TBoxDeferral deferral) { Deferral() = std::move(deferral); }

int RunMessageBox(const TMessageBoxRequest& request) {
    const TBoxDeferral& d = Deferral();
    // Only a box with a lone OK can be put off, since its answer is known beforehand; a question
    // has to wait for its reply. This test precedes the answerer, so a deferred box never reaches
    // it from here. PaintRunning is called last, once the cheaper conditions hold.
    if (d.PaintRunning && d.OpenAfterPaint && (request.Style & 0xF) == MB_OK && request.ToAll == TToAllButtons::None &&
        d.PaintRunning()) {
        d.OpenAfterPaint(request);
        return IDOK;
    }
    if (Answerer())
        return Answerer()(request);
    if (Shower())
        return Shower()(request);
    return HeadlessBox(request);
}

void SetErrorBeeper(std::function<void()> beeper) { Beeper() = std::move(beeper); }
void ErrorBeep() {
    if (Beeper())
        Beeper()();
}

}
