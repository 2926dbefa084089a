/*
 * Lays out a captioned group box of fixed size and fills it with one of three inputs: a line edit,
 * a line edit that drops keys a number cannot hold, or an editable combo box. Each derived
 * constructor makes its input and hands it to PlaceInput. CheckInput judges exactly the text
 * GetRightAnswer returns, by the rules of the frame's own question kind.
 */
#include "editor/answers/RightAnswFram.h"

#include "editor/answers/AnswerEdit.h"
#include "model/Question.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace zelmora::editor {

namespace {

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

TRightAnswFram::TRightAnswFram(QWidget* parent, const QString& caption)
    : QFrame(parent), GroupBox1(new QGroupBox("Правильный ответ", this)), Label1(new QLabel(caption, GroupBox1))
{
    setFixedSize(Width, Height);
    GroupBox1->setObjectName("GroupBox1");
    GroupBox1->setGeometry(8, 8, 625, 97);
    Label1->setObjectName("Label1");
    Label1->setGeometry(8, 24, 609, 18);
}

void TRightAnswFram::PlaceInput(QWidget& input)
{
    // The input starts as a child of the frame and moves into the group box first, because
    // geometry counts from the parent: y 48 here is 56 in the frame. setParent also hides a widget
    // already on screen, so this belongs in construction.
    input.setParent(GroupBox1);
    input.setGeometry(8, 48, 609, 24);
    Label1->setBuddy(&input);
}

TTextRigthAnswFram::TTextRigthAnswFram(QWidget* parent)
    : TRightAnswFram(parent, "Введите текст (\"\\?\" - любой символ; \"\\*\" - любая последовательность символов):")
    , Edit1(new QLineEdit(this))
{
    setObjectName("TextRigthAnswFram");
    Edit1->setObjectName("Edit1");
    PlaceInput(*Edit1);
}

std::string TTextRigthAnswFram::GetRightAnswer() const { return Edit1->text().toStdString(); }
void TTextRigthAnswFram::SetRightAnswer(const std::string& text) { Edit1->setText(ToQ(text)); }
void TTextRigthAnswFram::FocusInput() { Edit1->setFocus(); }
TRightAnswerCheck TTextRigthAnswFram::CheckInput() const { return CheckRightAnswer(kTextKind, GetRightAnswer()); }

TNumberRightAnswFram::TNumberRightAnswFram(QWidget* parent)
    : TRightAnswFram(parent, "Введите число или диапазон чисел в виде \"число1..число2\":"), Edit1(new QLineEdit(this))
{
    setObjectName("NumberRightAnswFram");
    Edit1->setObjectName("Edit1");
    PlaceInput(*Edit1);
    // The filter sees key presses before the line edit does. Text set by SetRightAnswer or pasted
    // with the mouse does not pass through it, so CheckInput still judges the whole text.
    Edit1->installEventFilter(this);
}

bool TNumberRightAnswFram::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Keys without a printable character (editing, moving, shortcuts) pass.
        if (!text.isEmpty() && text.front().isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
            // toUcs4 joins surrogate pairs, so each check gets a whole character. One refused
            // character swallows the whole key press: typing "-2x,5" leaves "-2,5".
            for (const char32_t c : text.toUcs4()) {
                if (!NumberKeyAllowed(c))
                    return true;
            }
        }
    }
    return TRightAnswFram::eventFilter(watched, event);
}

std::string TNumberRightAnswFram::GetRightAnswer() const { return Edit1->text().toStdString(); }
void TNumberRightAnswFram::SetRightAnswer(const std::string& text) { Edit1->setText(ToQ(text)); }
void TNumberRightAnswFram::FocusInput() { Edit1->setFocus(); }
TRightAnswerCheck TNumberRightAnswFram::CheckInput() const { return CheckRightAnswer(kNumberKind, GetRightAnswer()); }

TBoxRightAnswFram::TBoxRightAnswFram(QWidget* parent)
    : TRightAnswFram(parent, "Введите или выберите из списка:"), ComboBox1(new QComboBox(this))
{
    setObjectName("BoxRightAnswFram");
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    // Without this, Enter in the field would add the typed text to the list.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    PlaceInput(*ComboBox1);
}

std::string TBoxRightAnswFram::GetRightAnswer() const { return ComboBox1->currentText().toStdString(); }
// Sets the text rather than an index, so a value missing from the list shows too.
void TBoxRightAnswFram::SetRightAnswer(const std::string& text) { ComboBox1->setEditText(ToQ(text)); }
void TBoxRightAnswFram::FocusInput() { ComboBox1->setFocus(); }
TRightAnswerCheck TBoxRightAnswFram::CheckInput() const { return CheckRightAnswer(kBoxKind, GetRightAnswer()); }

void TBoxRightAnswFram::FillBoxValues(const std::vector<std::string>& rightAnswers)
{
    // The first item added to an empty combo box becomes current, which the resets below undo.
    // They also wipe a value set earlier, so SetRightAnswer must come after this call.
    for (const std::string& value : BoxChoices(rightAnswers))
        ComboBox1->addItem(ToQ(value));
    // The values are offered, never chosen: a new answer's right value is the author's to type or pick.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->clearEditText();
}

}  // namespace zelmora::editor
