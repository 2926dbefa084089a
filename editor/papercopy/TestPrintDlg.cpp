/*
 * Shows the paper copy dialog and turns its fields into a paper copy. The constructor fills the
 * fields from the document and opens a TPaperCopySession on it; Ok collects a request and a
 * target, hands both to MakePaperCopy and closes the dialog unless that throws. The save dialog
 * and the opening of the file are passed down as callbacks, so they run inside MakePaperCopy.
 * Closing goes through done, which finishes the session before the dialog ends.
 */
#include "editor/papercopy/TestPrintDlg.h"

#include "desktop/Dialogs.h"
#include "desktop/FileDialog.h"
#include "editor/papercopy/DesktopOpen.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestDoc.h"
#include "model/Vocabulary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace zelmora::editor {

namespace {

// Passes the length along, since a string_view need not end in a null character.
QString Q(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The size has to be settled first because the position is worked out from it. An owner frame of
// 1000 by 800 at the origin has its centre at (499, 399), so a dialog of 440 by 300 moves to (279,
// 249).
void CentreOnOwner(QWidget& dialog, const QWidget& owner)
{
    dialog.adjustSize();
    const QRect frame = owner.frameGeometry();
    dialog.move(frame.center() - QPoint(dialog.width() / 2, dialog.height() / 2));
}

TTestPrintDlg::TTestPrintDlg(TTestDoc& document, TEditorSettings& settings, TServices services, QWidget* parent)
    : QDialog(parent)
    , document_(document)
    , settings_(settings)
    , services_(std::move(services))
    , session_(document)
    , title_(new QLineEdit(this))
    , teacher_(new QLineEdit(this))
    , variants_(new QSpinBox(this))
    , level_(new QComboBox(this))
    , entry_(new QComboBox(this))
    , openAfter_(new QCheckBox("Открыть в MS Word после сохранения", this))
{
    setObjectName("TestPrintDlg");
    setWindowTitle("Бумажная версия");
    title_->setObjectName("Edit1");
    teacher_->setObjectName("Edit3");
    variants_->setObjectName("Edit2");
    variants_->setRange(kMinVariants, kMaxVariants);
    level_->setObjectName("ComboBox1");
    // Request passes the index of the chosen item to RunLevelOfChoice, so the captions must keep
    // the order of its levels.
    for (const std::string_view name : LevelChoiceCaptions)
        level_->addItem(Q(name));
    entry_->setObjectName("ComboBox2");
    // The order matters: Request reads index 1 as a separate sheet.
    entry_->addItems({"В тесте", "Отдельно"});
    openAfter_->setObjectName("CheckBox1");
    openAfter_->setChecked(true);

    title_->setText(Q(document_.Name));
    teacher_->setText(Q(document_.Author));
    level_->setCurrentIndex(0);
    entry_->setCurrentIndex(0);

    // Wide enough for the test's name and author as they stand, so that the teacher reads what is printed;
    // a very long name scrolls in its field rather than pushing the dialog off the screen.
    const int text = std::max(title_->fontMetrics().horizontalAdvance(title_->text()),
                              teacher_->fontMetrics().horizontalAdvance(teacher_->text()));
    // The 16 is room beyond the text itself. A text of 100 pixels gives a width of 280, one of 300
    // gives 316 and one of 900 stops at 640.
    title_->setMinimumWidth(std::clamp(text + 16, 280, 640));

    auto* form = new QFormLayout;
    form->addRow("Заголовок:", title_);
    form->addRow("Преподаватель:", teacher_);
    form->addRow("Кол-во вариантов:", variants_);
    form->addRow("Уровень сложности:", level_);
    form->addRow("Режим ввода ответов:", entry_);
    form->addRow(openAfter_);

    auto* settingsButton = new QPushButton("Настройки...", this);
    settingsButton->setObjectName("Button1");
    // Without a settings callback the button is disabled, so the click handler can call
    // ShowSettings without testing it for null.
    settingsButton->setEnabled(static_cast<bool>(services_.ShowSettings));
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Отмена", this);
    cancel->setObjectName("CancelBtn");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(settingsButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // Only a starting width: the layout's own minimum still widens the dialog when a long title
    // field needs more.
    resize(440, sizeHint().height());

    connect(settingsButton, &QPushButton::clicked, this, [this] { services_.ShowSettings(*this); });
    connect(ok, &QPushButton::clicked, this, &TTestPrintDlg::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TTestPrintDlg::~TTestPrintDlg() = default;

TPaperCopyRequest TTestPrintDlg::Request() const
{
    TPaperCopyRequest request;
    request.Title = title_->text().toStdString();
    request.Teacher = teacher_->text().toStdString();
    request.Variants = variants_->value();
    request.LevelChoice = level_->currentIndex();
    // Any index other than 1, the -1 of no selection included, means answers in the test.
    request.Entry = entry_->currentIndex() == 1 ? TAnswerEntry::Separately : TAnswerEntry::InTest;
    return request;
}

void TTestPrintDlg::Ok()
{
    TPaperCopyTarget target;
    target.StyleFile = services_.ProgramFolder / kPrintStyleFile;
    target.PictureFolder = services_.PictureFolder;
    // MakePaperCopy calls this after the print document is made, so the user sees the save dialog
    // only when there is something to save.
    target.ChooseFile = [this]() -> std::optional<std::filesystem::path> {
        QString chosen;
        const QString folder = QString::fromStdString(services_.SaveFolder.string());
        if (!desktop::ShowFileDialog(this, ".rtf", "Файлы RTF (*.rtf)|*.rtf", folder, {}, chosen, false, true, false,
                                     false))
            return std::nullopt;
        return std::filesystem::path(chosen.toStdString());
    };
    // Set by the Open callback while MakePaperCopy runs. The capture by reference holds because
    // target does not outlive this call.
    bool unopened = false;
    if (openAfter_->isChecked()) {
        // Not set when the box is unticked, which leaves unopened false and so shows no message
        // about a missing program.
        target.Open = [this, &unopened](const std::filesystem::path& file) {
            unopened = !(services_.Open ? services_.Open(file) : OpenWithDesktopProgram(file));
        };
    }
    try {
        // The settings are read at each OK, not copied when the dialog opens. When this throws,
        // written_ keeps its former value.
        written_ = MakePaperCopy(document_, Request(), settings_.Values, target);
    } catch (const std::exception& error) {
        desktop::TDialogs::Instance().Message(this, Q(services_.Caption), QString::fromUtf8(error.what()),
                                              QMessageBox::Ok, QMessageBox::Critical);
        // Returning without accept keeps the dialog open and the session running, so the user can
        // change the input and press OK again.
        return;
    }
    // Failing to open is no error: the file is already saved, so the user is told where it is and
    // the dialog still closes as accepted.
    if (unopened && written_) {
        desktop::TDialogs::Instance().Message(
            this, Q(services_.Caption),
            "Бумажная версия сохранена в файл «" + QString::fromStdString(written_->string()) +
                "», но открыть его нечем: на компьютере нет программы для файлов RTF. Откройте файл в текстовом "
                "процессоре, например в LibreOffice Writer.",
            QMessageBox::Ok, QMessageBox::Information);
    }
    accept();
}

// Both accept and reject end here, so OK, Cancel and Escape all finish the session. It runs before
// QDialog::done, so that whoever waits for the dialog finds the test's sections already put back.
void TTestPrintDlg::done(int result)
{
    session_.Finish();
    QDialog::done(result);
}

}  // namespace zelmora::editor
