/*
 * Turns the questions held by the session into a scrollable list of widgets and keeps boxes,
 * session and buttons in step. Loading empties the preview, lets the session read and recognise
 * the document behind a progress window, and then builds one frame per question. From there a
 * toggled box writes its state into the session by question index, and the buttons are recomputed
 * from what the session permits. The widgets only mirror the session, so they have to be rebuilt
 * whenever its questions are replaced.
 */
#include "editor/import/ImportDlg.h"

#include "desktop/WindowSize.h"

#include "editor/import/ImportHtml.h"
#include "editor/import/PictureFiles.h"
#include "model/WorkFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace zelmora::editor {

namespace {

// Joins the pieces with no separator, so spaces between them have to come from the pieces.
// `parent` owns the label.
QLabel* HtmlLabel(const std::vector<std::string>& lines, QWidget* parent)
{
    std::string html;
    for (const std::string& line : lines)
        html += line;
    auto* label = new QLabel(QString::fromStdString(html), parent);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace

TImportDlg::TImportDlg(QWidget* parent)
    : QDialog(parent)
    , groupBox1_(new QGroupBox("Выберите вопросы для импорта:", this))
    , richView2_(new QScrollArea(groupBox1_))
    , button1_(new QPushButton("Выбрать все", groupBox1_))
    , button2_(new QPushButton("Отменить выбор", groupBox1_))
    , okBtn_(new QPushButton("Импорт", this))
    , cancelBtn_(new QPushButton("Отмена", this))
{
    setObjectName("ImportDlg");
    setWindowTitle("Импорт вопросов");
    groupBox1_->setObjectName("GroupBox1");
    richView2_->setObjectName("RichView2");
    richView2_->setWidgetResizable(true);
    richView2_->setBackgroundRole(QPalette::Base);
    button1_->setObjectName("Button1");
    button2_->setObjectName("Button2");
    okBtn_->setObjectName("OKBtn");
    okBtn_->setDefault(true);
    cancelBtn_->setObjectName("CancelBtn");

    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(button1_);
    groupButtons->addWidget(button2_);
    groupButtons->addStretch();
    auto* group = new QVBoxLayout(groupBox1_);
    group->addWidget(richView2_, 1);
    group->addLayout(groupButtons);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okBtn_);
    buttons->addWidget(cancelBtn_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupBox1_, 1);
    layout->addLayout(buttons);
    // Wide and high enough for a question with a table, within the screen.
    desktop::OpenAtSize(*this, QSize(760, 600));

    connect(button1_, &QPushButton::clicked, this, [this] {
        // The session changes first; a box that then flips emits toggled and writes the same value
        // again, which changes nothing.
        session_.CheckAll(true);
        for (QCheckBox* box : checkBoxes_)
            box->setChecked(true);
        UpdateButtons();
    });
    connect(button2_, &QPushButton::clicked, this, [this] {
        session_.CheckAll(false);
        for (QCheckBox* box : checkBoxes_)
            box->setChecked(false);
        UpdateButtons();
    });
    connect(okBtn_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelBtn_, &QPushButton::clicked, this, &QDialog::reject);
    // FillPreview needs the content widget, layout and picture folder made here. The session is
    // still empty, so the button update turns off both selection buttons and the import button.
    ClearPreview();
    UpdateButtons();
}

void TImportDlg::PrepareProgress(QProgressDialog& dialog) const
{
    dialog.setObjectName("ImportProgress");
    dialog.setWindowTitle(windowTitle());
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(500);
    // With these two on, a report of `done` equal to `total` would reset and hide the window
    // before the import call has returned.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
}

// The callback holds a reference to `dialog` and must not outlive it. The maximum is set before
// the value so that the value fits the range, and is at least 1 because a range of 0 to 0 shows a
// busy indicator. Processing events lets a click on the cancel button arrive; the false returned
// then asks the import to stop.
TImportProgress TImportDlg::ProgressOf(QProgressDialog& dialog)
{
    return [&dialog](int done, int total) {
        dialog.setMaximum(std::max(total, 1));
        dialog.setValue(done);
        QApplication::processEvents();
        return !dialog.wasCanceled();
    };
}

bool TImportDlg::LoadDocument(const std::filesystem::path& file)
{
    // Checked before the preview is cleared: the events processed for progress can bring a second
    // call, which must leave the widgets alone.
    if (session_.Busy())
        return false;
    ClearPreview();
    bool loaded = false;
    try {
        setEnabled(false);
        QProgressDialog progress("Чтение документа...", "Отмена", 0, 1, this);
        PrepareProgress(progress);
        loaded = session_.LoadDocument(file, ProgressOf(progress));
        setEnabled(true);
    } catch (const EImportCancelled&) {
        // Unwinding has already closed the progress window and released the session's busy flag,
        // and the old questions are gone, so the update disables the buttons.
        setEnabled(true);
        UpdateButtons();
        return false;
    } catch (...) {
        setEnabled(true);
        UpdateButtons();
        throw;
    }
    // A document without questions also counts as loaded; FillPreview then shows the explanatory
    // text.
    if (loaded)
        FillPreview();
    UpdateButtons();
    return loaded;
}

int TImportDlg::ImportSelected(TTestDoc& doc, const std::filesystem::path& pictureFolder)
{
    try {
        QProgressDialog progress("Импорт вопросов...", "Отмена", 0, 1, this);
        PrepareProgress(progress);
        return session_.ImportSelected(doc, pictureFolder.empty() ? WorkFolder() : pictureFolder,
                                       ProgressOf(progress));
    } catch (const EImportCancelled&) {
        return 0;
    }
}

void TImportDlg::showEvent(QShowEvent* event)
{
    // QDialog positions the window in its own handler, so the correction has to follow it.
    QDialog::showEvent(event);
    // Centred on a main window low on the screen, the dialog would reach past its bottom.
    desktop::KeepOnScreen(*this);
}

void TImportDlg::ClearPreview()
{
    // Setting a new widget below deletes the old one with its boxes, so these pointers have to go
    // first.
    checkBoxes_.clear();
    auto* content = new QWidget;
    content->setObjectName("PreviewContent");
    previewLayout_ = new QVBoxLayout(content);
    previewLayout_->setSpacing(4);
    richView2_->setWidget(content);
    // Replacing the folder object removes the previous pictures from disk, after the labels that
    // showed them are gone.
    previewPictures_ = std::make_unique<QTemporaryDir>();
}

void TImportDlg::FillPreview()
{
    QWidget* content = richView2_->widget();
    const std::filesystem::path pictures = previewPictures_->path().toStdString();
    // SavePicture returns a bare name, while a label needs the full path to find the image. An
    // empty name stays empty so that the picture is left out.
    const TPictureSaver save = [&pictures](const TRichPicture& picture) {
        const std::string name = SavePicture(picture, pictures);
        return name.empty() ? name : (pictures / name).string();
    };
    const auto& questions = session_.Questions();
    if (questions.empty()) {
        QStringList paragraphs;
        for (const std::string& line : TImportSession::NoQuestionsText())
            paragraphs << "<p>" + QString::fromStdString(line).toHtmlEscaped() + "</p>";
        auto* label = new QLabel(paragraphs.join(""), content);
        label->setObjectName("NoQuestions");
        label->setWordWrap(true);
        previewLayout_->addWidget(label);
    }
    for (std::size_t i = 0; i < questions.size(); ++i) {
        auto* frame = new QFrame(content);
        frame->setObjectName(QString("Question%1").arg(i + 1));
        // The selector by name keeps the border on the frame itself; a rule without one would also
        // apply to the labels inside. For i = 0 the name is Question1.
        frame->setStyleSheet("#" + frame->objectName() + " { border: 1px solid #008000; }");
        auto* rows = new QVBoxLayout(frame);
        auto* box = new QCheckBox(QString("Вопрос№%1").arg(i + 1), frame);
        box->setObjectName(QString("CheckBox%1").arg(i + 1));
        box->setStyleSheet("QCheckBox { color: #008000; font-weight: bold; }");
        box->setAutoFillBackground(true);
        rows->addWidget(box);
        rows->addWidget(HtmlLabel(HtmlLines(questions[i].Content, save), frame));
        for (const TImportAnswer& answer : questions[i].Answers) {
            auto* row = new QHBoxLayout;
            auto* mark = new QLabel(answer.Right ? "✔" : "✘", frame);
            mark->setStyleSheet(answer.Right ? "color: #008000;" : "color: #C00000;");
            mark->setFixedWidth(16);
            mark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            row->addWidget(mark);
            row->addWidget(HtmlLabel(HtmlLines(answer.Content, save), frame), 1);
            rows->addLayout(row);
        }
        previewLayout_->addWidget(frame);
        checkBoxes_.push_back(box);
        // `i` is captured by value and equals the question's index in the session. It stays right
        // because loading another document deletes these boxes before the questions change.
        connect(box, &QCheckBox::toggled, this, [this, i](bool checked) {
            session_.SetChecked(static_cast<int>(i), checked);
            UpdateButtons();
        });
    }
    previewLayout_->addStretch();
}

void TImportDlg::UpdateButtons()
{
    button1_->setEnabled(session_.CanCheckAll());
    button2_->setEnabled(session_.CanUncheckAll());
    okBtn_->setEnabled(session_.CanImport());
}

}  // namespace zelmora::editor
