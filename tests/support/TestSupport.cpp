#include "support/TestSupport.h"

#include <deque>
#include <QDialog>
#include <QDir>

#include "platform/PlatformModal.h"

namespace ZelkTest {
namespace {
std::deque<int>& Queue() {
    static std::deque<int> q;
    return q;
}

int FirstButton(const Platform::TMessageBoxRequest& r) {
    if (r.ToAll != Platform::TToAllButtons::None)
        return Platform::IDYES;
    switch (r.Style & 0xF) {
    case Platform::MB_YESNO:
    case Platform::MB_YESNOCANCEL: return Platform::IDYES;
    default: return Platform::IDOK;
    }
}
}

std::vector<TShownBox>& ShownBoxes() {
    static std::vector<TShownBox> boxes;
    return boxes;
}

void QueueAnswers(std::vector<int> answers) {
    Queue().assign(answers.begin(), answers.end());
}

void ResetBoxes() {
    ShownBoxes().clear();
    Queue().clear();
}

void InstallRecordingAnswerers() {
    Platform::SetMessageBoxAnswerer([](const Platform::TMessageBoxRequest& r) {
        int answer = FirstButton(r);
        if (!Queue().empty()) {
            answer = Queue().front();
            Queue().pop_front();
        }
        ShownBoxes().push_back({r, answer});
        return answer;
    });
    Platform::SetModalAnswerer([](QDialog&) { return int(QDialog::Rejected); });
}

TTempFolder::TTempFolder() : Dir(QDir::tempPath() + QStringLiteral("/zelktest-XXXXXX")) {}

}
