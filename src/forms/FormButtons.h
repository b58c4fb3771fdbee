// FormButtons.h — the buttons at the foot of a form: their row and the
// routines of OK, Cancel and Help.
#pragma once
#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QPushButton;
class QWidget;
class TOForm;

namespace FormButtons {

// The buttons at the right of a row, in this order; a control of the row's
// own (a hint button, a check box), where there is one, stands alone at the
// left.
QHBoxLayout* Row(std::initializer_list<QPushButton*> buttons);
QHBoxLayout* Row(QWidget* left, std::initializer_list<QPushButton*> buttons);
// OK, the default, runs onOk; Cancel ends the form with Cancel; Help shows
// the form's help page.
void ConnectOkCancelHelp(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help,
                         const std::function<void()>& onOk);
// As above for a form that ends the plain dialog way: OK, the default,
// accepts (QDialog::Accepted) or runs onOk, Cancel rejects (QDialog::Rejected).
void ConnectAcceptRejectHelp(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help);
void ConnectRejectHelp(TOForm* form, QPushButton* ok, QPushButton* cancel, QPushButton* help,
                       const std::function<void()>& onOk);
// OK, the default, ends the form with OK; Help shows the help page; no Cancel.
void ConnectOkHelp(TOForm* form, QPushButton* ok, QPushButton* help);
// OK, the default, runs onOk; Cancel ends the form with Cancel; no Help.
void ConnectOkCancel(TOForm* form, QPushButton* ok, QPushButton* cancel, const std::function<void()>& onOk);
// A row with buttons of its own at the left (select all, help) and the
// form's buttons at the right.
QHBoxLayout* SplitRow(std::initializer_list<QPushButton*> left, std::initializer_list<QPushButton*> right);

}
