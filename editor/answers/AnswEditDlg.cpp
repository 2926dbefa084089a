/*
 * Runs the answer dialog: an HTML editing surface with its tool bar, a points box and an optional
 * right-answer frame. EditAnswerInDialog drives it in a fixed order: build the dialog, set the
 * frame for the kind, show the current answer, run it, and read the result back only after OK. The
 * OK button and Enter in the page both lead to accept, which closes only when CloseRefusal has no
 * objection. The checks and the geometry numbers come from the plain functions of AnswerEdit, so
 * this code mostly connects widgets to them.
 */
#include "editor/answers/AnswEditDlg.h"

#include "desktop/Dialogs.h"
#include "desktop/toolbars/ActionTree.h"
#include "editor/answers/AnswerEdit.h"
#include "editor/answers/RightAnswFram.h"
#include "editor/surface/EditingSurface.h"
#include "editor/surface/HtmlEditTools.h"
#include "editor/surface/MyCustomWB.h"
#include "model/Question.h"
#include "platform/Utf8Text.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace zelmora::editor {

namespace {

constexpr int kClientWidth = 642;
// The layout's heights are those of the whole window; its title and borders take this much.
constexpr int kWindowFrameHeight = 42;
// Limits the arrows only; a typed number is not clamped to it.
constexpr int kPointsMax = 1000;
// The page reports keys by their browser key codes.
constexpr int kPageEnterKey = 13;

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

desktop::TActionItem Item(QAction* action) { return desktop::TActionItem{action, {}, false, {}}; }
desktop::TActionItem Separator() { return desktop::TActionItem{nullptr, "-", false, {}}; }

// The points' up-down arrows: they step the whole number in the box within 0..1000.
QWidget* MakeUpDown(QWidget& parent, QLineEdit& box)
{
    auto* upDown = new QWidget(&parent);
    upDown->setObjectName("UpDown1");
    auto* layout = new QVBoxLayout(upDown);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The box is the context object of each connection, so the handler that refers to it is
    // dropped when the box is destroyed.
    for (const auto& [name, arrow, step] : {std::tuple{"UpBtn", Qt::UpArrow, 1}, std::tuple{"DownBtn", Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(upDown);
        button->setObjectName(name);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFixedSize(17, 12);
        layout->addWidget(button);
        QObject::connect(button, &QToolButton::clicked, &box, [&box, step = step] {
            // Text that is not a whole number counts as 0, so Up on a lone "-" gives 1. A typed -5
            // becomes 0 on Up, since -4 is clamped, and 1000 stays 1000.
            const int points = ReadPoints(box.text().toStdString()).value_or(0) + step;
            box.setText(QString::number(std::clamp(points, 0, kPointsMax)));
        });
    }
    return upDown;
}

}  // namespace

TAnswEditDlg::TAnswEditDlg(QWidget* parent, const TEditorSettings& settings, std::filesystem::path workFolder,
                           QWebEngineProfile* profile)
    : QDialog(parent)
    , AnsGroop(new QGroupBox("Описание:", this))
    , Label1(new QLabel("Кол-во баллов:", this))
    , Edit1(new QLineEdit("0", this))
    , Button1(new QPushButton("ОК", this))
    , Button2(new QPushButton("Отмена", this))
{
    setObjectName("AnswEditDlg");
    setWindowTitle("Ответ");
    AnsGroop->setObjectName("AnsGroop");
    auto* panel2 = new QWidget(AnsGroop);
    panel2->setObjectName("Panel2");
    panel2->setGeometry(8, 18, 609, 33);
    auto* panel1 = new QWidget(AnsGroop);
    panel1->setObjectName("Panel1");
    panel1->setGeometry(8, 51, 609, 182);

    Label1->setObjectName("Label1");
    // Lay places the points box by this label's width, so the label must have its final size
    // before the first layout.
    Label1->adjustSize();
    Edit1->setObjectName("Edit1");
    UpDown1 = MakeUpDown(*this, *Edit1);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2->setObjectName("Button2");
    // accept is virtual, so this connection reaches the dialog's own override and its checks, not
    // the plain QDialog one.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // setText fires textChanged again from inside the handler. The nested call ends at once
    // because PointsBoxText returns its own results unchanged: "1a" becomes "0", and "0" stays
    // "0".
    connect(Edit1, &QLineEdit::textChanged, this, [this](const QString& text) {
        const QString shown = ToQ(PointsBoxText(text.toStdString()));
        if (shown != text)
            Edit1->setText(shown);
    });

    surface_ = std::make_unique<TEditingSurface>(*panel1, profile, std::move(workFolder));
    // Keys pressed in the page arrive through these callbacks, so Enter and Escape are tied to the
    // dialog here as well. Shift+Enter is left to the page for a line break.
    surface_->Keys.KeyDown = [this](int key, bool shift, bool, bool) {
        if (key == kPageEnterKey && !shift)
            accept();
    };
    surface_->Keys.Escape = [this] { reject(); };
    // The Enter that confirms the answer must not break the paragraph first; the page still reports it.
    surface_->Call(QString("document.addEventListener('keydown', (event) => { if (event.keyCode === %1 &&"
                           " !event.shiftKey) event.preventDefault(); }, true)")
                       .arg(kPageEnterKey));
    // The tools work on the surface by reference, so the surface must exist first. The members are
    // declared in the same order, which destroys the tools before the surface.
    tools_ = std::make_unique<THtmlEditTools>(*surface_, settings, *this);

    auto* bar = new QToolBar(panel2);
    bar->setObjectName("EditTool");
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(16, 16));
    auto* barLayout = new QVBoxLayout(panel2);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(bar, 0, Qt::AlignBottom);
    desktop::TActionItems items;
    for (const char* name : {"CutActn", "CopyActn", "PasteActn", "-", "InsertImageActn", "-", "BoldActn", "ItalicActn",
                             "UnderlineActn", "-", "SuperscriptActn", "SubscriptActn", "-", "InsertSymbolActn", "-"})
        items.push_back(std::string_view(name) == "-" ? Separator() : Item(tools_->Action(name)));
    desktop::AddToolBarItems(*bar, items);
    tools_->AddBoxes(*bar);
    QMenu* popup = desktop::ConvertPopupMenu(tools_->TextPopupItems(), *this);
    surface_->Browser().OnShowContextMenu = [popup](const QPoint& at) { popup->popup(at); };

    // No frame is set yet; the call is made for the first layout.
    SetRightAnswerFrame(nullptr);
}

TAnswEditDlg::~TAnswEditDlg()
{
    tools_->CloseInsertSymbol();
    // The key callbacks capture this dialog, so they are cleared before its members and base class
    // go away.
    surface_->Keys = {};
}

// Ownership passes from the unique_ptr to the dialog as Qt parent, and the previous frame is
// deleted at once, so a pointer from RightAnswerFrame() is good only until the next call. A null
// frame is allowed and gives the lower layout.
void TAnswEditDlg::SetRightAnswerFrame(std::unique_ptr<TRightAnswFram> frame)
{
    delete frame_;
    frame_ = frame.release();
    if (frame_ != nullptr) {
        frame_->setParent(this);
        frame_->move(0, 0);
        // setParent hides a widget, so the frame has to be shown explicitly when the dialog is
        // already open.
        frame_->show();
    }
    Lay();
}

void TAnswEditDlg::Lay()
{
    const TAnswerDialogLayout layout = AnswerDialogLayout(frame_ != nullptr);
    // With a frame the client height is 437 - 42 = 395, without one 337 - 42 = 295.
    setFixedSize(kClientWidth, layout.Height - kWindowFrameHeight);
    AnsGroop->setGeometry(8, layout.AnsGroopTop, 625, 241);
    Label1->move(8, layout.Label1Top);
    Edit1->setGeometry(Label1->x() + Label1->width() + 4, layout.PointsTop, 60, 22);
    // Sits flush with the box's right edge; the height of 24 holds the two arrow buttons of 12
    // each.
    UpDown1->setGeometry(Edit1->x() + Edit1->width(), layout.PointsTop - 1, 17, 24);
    Button1->setGeometry(474, layout.PointsTop, 75, 25);
    Button2->setGeometry(558, layout.PointsTop, 75, 25);
}

void TAnswEditDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Once shown, so the focus lands: the caret in the right answer when there is one, else in the text.
    QTimer::singleShot(0, this, [this] {
        // The surface is focused first and the frame second, so the last call wins when a frame
        // exists.
        surface_->Focus();
        if (frame_ != nullptr)
            frame_->FocusInput();
    });
}

// The frame must be set before this call, otherwise the stored right answer is not shown and
// Answer returns an empty one.
void TAnswEditDlg::ShowAnswer(const TAnswerItem& answer)
{
    surface_->LoadItem(answer.Html);
    Edit1->setText(QString::number(answer.Points));
    if (frame_ != nullptr)
        frame_->SetRightAnswer(answer.RightAnswer);
}

TAnswerItem TAnswEditDlg::Answer(int kind) const
{
    std::string html = surface_->ReadBackText();
    // The list caption is the page's visible text without the spaces around it, taken separately
    // from the HTML.
    std::string caption = Trim(surface_->Call("document.body.innerText").toString().toStdString());
    return AnswerFromDialog(kind, std::move(html), std::move(caption), Edit1->text().toStdString(),
                            frame_ != nullptr ? frame_->GetRightAnswer() : std::string());
}

void TAnswEditDlg::accept()
{
    // Stays empty when there is no frame, which CloseRefusal takes as no verdict on the right
    // answer, leaving only the points to judge.
    std::optional<TRightAnswerCheck> check;
    if (frame_ != nullptr)
        check = frame_->CheckInput();
    if (const std::optional<std::string> refusal = CloseRefusal(check, Edit1->text().toStdString())) {
        desktop::TDialogs::Instance().Message(this, "Ошибка", ToQ(*refusal), QMessageBox::Ok, QMessageBox::Critical);
        // CloseRefusal looks at the right answer first, so if that is acceptable or absent the
        // points caused the refusal. An empty optional does not equal Acceptable, hence the
        // separate test. The focus goes to the field to be corrected.
        if (check == TRightAnswerCheck::Acceptable || !check)
            Edit1->setFocus();
        else
            frame_->FocusInput();
        return;
    }
    QDialog::accept();
}

std::unique_ptr<TRightAnswFram> MakeRightAnswFram(int kind)
{
    switch (kind) {
    case kTextKind:
        return std::make_unique<TTextRigthAnswFram>();
    case kNumberKind:
        return std::make_unique<TNumberRightAnswFram>();
    case kBoxKind:
        return std::make_unique<TBoxRightAnswFram>();
    default:
        return nullptr;
    }
}

std::optional<TAnswerItem> EditAnswerInDialog(QWidget& owner, int kind, const std::optional<TAnswerItem>& current,
                                              const std::vector<std::string>& boxValues,
                                              const TEditorSettings& settings, const std::filesystem::path& workFolder,
                                              QWebEngineProfile* profile)
{
    TAnswEditDlg dialog(&owner, settings, workFolder, profile);
    std::unique_ptr<TRightAnswFram> frame = MakeRightAnswFram(kind);
    // The cast gives null for the other frames and for no frame at all, so only the box kind
    // receives the values.
    if (auto* box = dynamic_cast<TBoxRightAnswFram*>(frame.get()))
        box->FillBoxValues(boxValues);
    dialog.SetRightAnswerFrame(std::move(frame));
    if (current)
        dialog.ShowAnswer(*current);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read while the dialog still exists: exec only hides it, and the text has to come from its
    // live page.
    return dialog.Answer(kind);
}

TAnswerEditing MakeAnswerEditing(const TEditorSettings& settings, std::filesystem::path workFolder,
                                 QWebEngineProfile* profile)
{
    // The folder is moved into the function object, but the settings are held by reference and the
    // profile by pointer.
    return [&settings, workFolder = std::move(workFolder), profile](
               QWidget& owner, int kind, const std::optional<TAnswerItem>& current,
               const std::vector<std::string>& boxValues) {
        return EditAnswerInDialog(owner, kind, current, boxValues, settings, workFolder, profile);
    };
}

}  // namespace zelmora::editor
