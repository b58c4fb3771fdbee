// FormButtons.h — the buttons at the foot of a form: their row and the
// routines of OK, Cancel and Help.
#pragma once
#include <functional>
#include <initializer_list>
#include "forms/QtClassDeclarations.h"

class TOForm;

namespace FormButtons {

// The buttons at the right of a row, in this order; a control of the row's
// own (a hint button, a check box), where there is one, stands alone at the
// left.
QHBoxLayout* Row(std::initializer_list<QPushButton*> buttons);
QHBoxLayout* Row(QWidget* left, std::initializer_list<QPushButton*> buttons);
// The same with several controls of the row's own at the left, in this order.
QHBoxLayout* RowAfterControls(std::initializer_list<QWidget*> left, std::initializer_list<QPushButton*> buttons);
// New OK (named "OkBtn", the default), Cancel and Help buttons of form, made
// in this order, and their row.
QHBoxLayout* NewOkCancelHelpRow(TOForm* form, QPushButton*& ok, QPushButton*& cancel, QPushButton*& help);
// OK ends the form with Accepted once canClose (none: at once) lets it,
// Cancel with cancelResult (the form's own: Rejected or IDCANCEL, which its
// callers test), and Help, where there is one, shows the help page. The
// default button is left as the form sets it.
void ConnectOkCancelResult(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help, int cancelResult,
                           std::function<bool()> canClose = {});
// As Row, the buttons made here as children of parent, in this order.
QHBoxLayout* NewRow(QWidget* parent, std::initializer_list<QPushButton**> buttons);
// OK, the default, runs onOk; Cancel ends the form with Cancel; Help, where
// there is one (help may be null), shows the form's help page.
void ConnectOkCancelHelp(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help,
                         const std::function<void()>& onOk);
// OK, the default, accepts the form; Help shows its help page.
void ConnectOkHelp(TOForm* form, QPushButton* ok, QPushButton* help);
// As ConnectOkCancelHelp, for the forms whose Cancel rejects: they end with
// QDialog::Rejected, not Cancel.
void ConnectOkRejectHelp(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help,
                         const std::function<void()>& onOk);
// As ConnectOkRejectHelp with OK accepting the form (QDialog::Accepted).
void ConnectAcceptRejectHelp(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help);

}
