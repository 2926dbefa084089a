/*
 * Builds the four-page options dialog and moves values between its controls and a TSettingsForm,
 * which holds the working copy. LoadSettings fills the controls from the file; on OK, TakeControls
 * gathers them into the form and the form saves. The paper fonts take another path: the category,
 * face, size and style controls form one shared editor whose signals write each change into the
 * form at once. The flag showing_ mutes those signals while code fills the controls. Every page
 * has to be built before the first LoadSettings, which sets controls on all four.
 */
#include "editor/settings/SettingsDlg.h"

#include "model/Vocabulary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zelmora::editor {

namespace {

// Passes the parent last, where the Qt widget constructors used here expect it, so the parent owns
// the widget and callers never delete it.
template <typename Widget, typename... Args>
Widget* Make(QWidget* parent, const char* name, Args&&... args)
{
    auto* widget = new Widget(std::forward<Args>(args)..., parent);
    widget->setObjectName(name);
    return widget;
}

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Shows the first count entries in their order, so a list index is also the index into names.
// Arrays and vectors both fit, as only operator[] is needed.
template <typename Names>
QComboBox* MakeList(QWidget* parent, const char* name, const Names& names, std::size_t count)
{
    auto* list = Make<QComboBox>(parent, name);
    for (std::size_t index = 0; index < count; ++index)
        list->addItem(Text(names[index]));
    list->setCurrentIndex(0);
    return list;
}

QFont ToQFont(const TFontSpec& spec)
{
    QFont font(QString::fromStdString(spec.Face));
    // QFont takes only point sizes above 0, so a stored size of 0 is drawn at 1; the spec itself
    // stays unchanged.
    font.setPointSize(std::max(1, spec.Size));
    font.setBold(spec.Bold);
    font.setItalic(spec.Italic);
    font.setUnderline(spec.Underline);
    return font;
}

}  // namespace

// The lambda reads pageDialog_ only when the page button is clicked. By then this body has set it,
// although the other constructor runs in full before the body does.
TSettingsDlg::TSettingsDlg(TEditorSettings& settings, QWidget* parent)
    : TSettingsDlg(settings, [this](TPageLayout& page) { return pageDialog_->Edit(page); }, parent)
{
    pageDialog_ = new TPageSettingsDlg(this);
}

TSettingsDlg::TSettingsDlg(TEditorSettings& settings, PageLayoutEditor pageEditor, QWidget* parent)
    : QDialog(parent), form_(settings, std::move(pageEditor))
{
    setObjectName("SettingsDlg");
    setWindowTitle("Параметры");
    pages_ = Make<QTabWidget>(this, "PageControl1");
    struct PageSpec {
        const char* name;
        const char* caption;
        void (TSettingsDlg::*build)(QWidget&);
    };
    // Tabs appear in this order. ShowPrintPage finds its page by the name PrintTab, so the two
    // places have to agree.
    const PageSpec specs[] = {{"EditTab", "Редактирование", &TSettingsDlg::BuildEditPage},
                              {"RunTab", "Выполнение", &TSettingsDlg::BuildRunPage},
                              {"PrintTab", "Бумажная версия", &TSettingsDlg::BuildPrintPage},
                              {"ExtraTab", "Дополнительно", &TSettingsDlg::BuildExtraPage}};
    for (const PageSpec& spec : specs) {
        auto* page = Make<QWidget>(pages_, spec.name);
        (this->*spec.build)(*page);
        pages_->addTab(page, spec.caption);
    }
    auto* buttons = Make<QDialogButtonBox>(this, "Buttons", QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("OKBtn");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("CancelBtn");
    // Saving comes before accept() closes the dialog, so a caller that sees exec return Accepted
    // already finds the new values in place.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        SaveSettings();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addWidget(buttons);
    LoadSettings();
}

void TSettingsDlg::BuildEditPage(QWidget& page)
{
    author_ = Make<QLineEdit>(&page, "Edit2");
    showMode_ = MakeList(&page, "ComboBox4", LayoutCaptions, LayoutCaptions.size());
    answerOrder_ = MakeList(&page, "ComboBox5", OrderCaptions, OrderCaptions.size());
    questionOrder_ = MakeList(&page, "ComboBox6", OrderCaptions, OrderCaptions.size());
    encoding_ = MakeList(&page, "ComboBox10", EncodingNames, kEncodingCount);
    auto* layout = new QFormLayout(&page);
    layout->addRow("Автор теста:", author_);
    layout->addRow("Формат вопроса:", showMode_);
    layout->addRow("Режим вывода ответов:", answerOrder_);
    layout->addRow("Режим вывода вопросов в секции:", questionOrder_);
    layout->addRow("Кодировка", encoding_);
}

void TSettingsDlg::BuildRunPage(QWidget& page)
{
    // Listed from smallest to largest, as the list index is the text size 0 to 4 that
    // TextSizeZoomFactor takes.
    static constexpr std::array<std::string_view, kTextSizeCount> sizes = {"Самый мелкий", "Мелкий", "Средний",
                                                                           "Крупный", "Самый крупный"};
    runMode_ = MakeList(&page, "ComboBox1", ModeCaptions, ModeCaptions.size());
    runLevel_ = MakeList(&page, "ComboBox2", LevelChoiceCaptions, LevelChoiceCaptions.size());
    textSize_ = MakeList(&page, "ComboBox9", sizes, sizes.size());
    auto* layout = new QFormLayout(&page);
    layout->addRow("Режим отображения:", runMode_);
    layout->addRow("Уровень сложности:", runLevel_);
    layout->addRow("Размер шрифта:", textSize_);
}

// Connects the signals only after the lists are filled. Adding the first item to a combo box
// changes its current text, so with face_ connected earlier the first installed family would be
// written into the base font.
void TSettingsDlg::BuildPrintPage(QWidget& page)
{
    print_[0] = Make<QCheckBox>(&page, "CheckBox2", "Печатать заголовок");
    auto* head = Make<QGroupBox>(&page, "GroupBox1", "Шапка");
    auto* headLayout = new QVBoxLayout(head);
    const char* names[] = {"CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6", "CheckBox7"};
    const char* captions[] = {"Вариант", "Преподаватель", "Выполнил", "Оценка", "Подпись преподавателя"};
    for (int index = 0; index < 5; ++index) {
        // Boxes 1 to 5 sit in the head group while print_[0] stands on the page itself. The order
        // has to match the printFlags arrays in LoadSettings and TakeControls.
        print_[index + 1] = Make<QCheckBox>(head, names[index], captions[index]);
        headLayout->addWidget(print_[index + 1]);
    }

    auto* fonts = Make<QGroupBox>(&page, "GroupBox2", "Шрифты");
    category_ = MakeList(fonts, "ComboBox3", TSettingsForm::CategoryNames(), TSettingsForm::kCategoryCount);
    face_ = Make<QComboBox>(fonts, "ComboBox7");
    face_->addItems(QFontDatabase::families());
    size_ = Make<QComboBox>(fonts, "ComboBox8");
    for (const std::string& entry : TSettingsForm::SizeEntries())
        size_->addItem(QString::fromStdString(entry));
    bold_ = Make<QCheckBox>(fonts, "CheckBox8", "Жирный");
    italic_ = Make<QCheckBox>(fonts, "CheckBox9", "Курисв");
    underline_ = Make<QCheckBox>(fonts, "CheckBox10", "Почеркнутый");
    sample_ = Make<QLabel>(fonts, "Panel1", "AaBbБбФф");
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setFrameShape(QFrame::StyledPanel);
    sample_->setMinimumHeight(56);
    auto* fontForm = new QFormLayout;
    fontForm->addRow("Элемент:", category_);
    fontForm->addRow("Шрифт:", face_);
    fontForm->addRow("Размер:", size_);
    auto* styles = new QHBoxLayout;
    styles->addWidget(bold_);
    styles->addWidget(italic_);
    styles->addWidget(underline_);
    auto* fontsLayout = new QVBoxLayout(fonts);
    fontsLayout->addLayout(fontForm);
    fontsLayout->addLayout(styles);
    fontsLayout->addWidget(sample_);

    auto* pageButton = Make<QPushButton>(&page, "Button2", "Параметры страницы...");
    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(print_[0]);
    auto* row = new QHBoxLayout;
    row->addWidget(head);
    row->addWidget(fonts, 1);
    layout->addLayout(row);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(pageButton);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
    layout->addStretch();

    connect(category_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (showing_)
            return;
        form_.SetCategory(index);
        ShowCategoryFont();
    });
    connect(face_, &QComboBox::currentTextChanged, this, [this](const QString& face) {
        if (showing_ || face.isEmpty())
            return;
        form_.SetFace(face.toStdString());
        ShowSample();
    });
    connect(size_, &QComboBox::currentTextChanged, this, [this](const QString& size) {
        bool number = false;
        const int points = size.toInt(&number);
        // With nothing selected the text is empty, toInt fails and the stored size stays.
        if (showing_ || !number)
            return;
        form_.SetSize(points);
        ShowSample();
    });
    for (QCheckBox* style : {bold_, italic_, underline_})
        connect(style, &QCheckBox::toggled, this, [this] {
            if (showing_)
                return;
            form_.SetStyle(bold_->isChecked(), italic_->isChecked(), underline_->isChecked());
            ShowSample();
        });
    connect(pageButton, &QPushButton::clicked, this, [this] { form_.EditPageLayout(); });
}

void TSettingsDlg::BuildExtraPage(QWidget& page)
{
    auto* hints = Make<QGroupBox>(&page, "GroupBox3", "Всплывающие подсказки");
    mainHint_ = Make<QCheckBox>(hints, "CheckBox11", "В главном окне");
    // Both radio buttons have the group box as parent, which makes Qt treat them as exclusive; the
    // indented layouts below do not change that.
    firstColumn_ = Make<QRadioButton>(hints, "RadioButton1", "Только в первом столбце");
    anyColumn_ = Make<QRadioButton>(hints, "RadioButton2", "В любом столбце");
    sectEditHint_ = Make<QCheckBox>(hints, "CheckBox13", "В окне редактирования секции");
    questSelectHint_ = Make<QCheckBox>(hints, "CheckBox12", "В окне выбора вопроса");
    sectSelectHint_ = Make<QCheckBox>(hints, "CheckBox14", "В окне выбора секции");
    auto* hintsLayout = new QVBoxLayout(hints);
    hintsLayout->addWidget(mainHint_);
    for (QRadioButton* choice : {firstColumn_, anyColumn_}) {
        auto* indented = new QHBoxLayout;
        indented->addSpacing(20);
        indented->addWidget(choice);
        hintsLayout->addLayout(indented);
    }
    hintsLayout->addWidget(sectEditHint_);
    hintsLayout->addWidget(questSelectHint_);
    hintsLayout->addWidget(sectSelectHint_);

    auto* check = Make<QGroupBox>(&page, "GroupBox4", "Проверка");
    markPassed_ = Make<QCheckBox>(check, "CheckBox15", "Отмечать элементы, прошедшие проверку");
    markWarning_ = Make<QCheckBox>(check, "CheckBox16", "Отмечать элементы, для которых имеются замечания");
    auto* checkLayout = new QVBoxLayout(check);
    checkLayout->addWidget(markPassed_);
    checkLayout->addWidget(markWarning_);

    auto* layout = new QVBoxLayout(&page);
    layout->addWidget(hints);
    layout->addWidget(check);
    layout->addStretch();
    connect(mainHint_, &QCheckBox::toggled, this, [this] { UpdateHintChoice(); });
}

// Reloads the form first, which drops edits left over from a cancelled showing. The category list
// keeps its choice, so reopening shows the same entry with the font now read from the file.
void TSettingsDlg::LoadSettings()
{
    form_.Load();
    const TSettingsValues& v = form_.Values();
    showing_ = true;
    runMode_->setCurrentIndex(v.RunMode);
    runLevel_->setCurrentIndex(v.RunLevel);
    encoding_->setCurrentIndex(v.EncodingIndex);
    author_->setText(QString::fromStdString(v.TestAuthor));
    showMode_->setCurrentIndex(v.QuestionShowMode);
    answerOrder_->setCurrentIndex(v.AnswerOutMode);
    questionOrder_->setCurrentIndex(v.QuestionOutMode);
    const bool printFlags[] = {v.PrintTitle, v.PrintVariant, v.PrintTeacher, v.PrintUser, v.PrintMark, v.PrintSign};
    for (int index = 0; index < 6; ++index)
        print_[index]->setChecked(printFlags[index]);
    textSize_->setCurrentIndex(v.TextSize);
    mainHint_->setChecked(v.MainHint != 0);
    firstColumn_->setChecked(v.MainHint == 1);
    // A value of 0 checks this button too, though it is disabled then; turning the hints on again
    // gives 2 unless the first column is picked.
    anyColumn_->setChecked(v.MainHint != 1);
    sectEditHint_->setChecked(v.SectEditHint == 2);
    sectSelectHint_->setChecked(v.SectSelectHint == 2);
    questSelectHint_->setChecked(v.QuestSelectHint == 2);
    markPassed_->setChecked(v.MarkPassed);
    markWarning_->setChecked(v.MarkWarning);
    showing_ = false;
    form_.SetCategory(category_->currentIndex());
    ShowCategoryFont();
    // Called directly because toggled fires only on a change: on a first load with MainHint 0 the
    // box is already unchecked, and the signal alone would leave the radio buttons enabled.
    UpdateHintChoice();
}

// Copies the controls into the form's working copy, not into the settings. Fonts and page layout
// are absent because their own handlers have already given them to the form.
void TSettingsDlg::TakeControls()
{
    TSettingsValues& v = form_.Values();
    v.RunMode = runMode_->currentIndex();
    v.RunLevel = runLevel_->currentIndex();
    v.EncodingIndex = std::max(0, encoding_->currentIndex());
    v.TestAuthor = author_->text().toStdString();
    v.QuestionShowMode = showMode_->currentIndex();
    v.AnswerOutMode = answerOrder_->currentIndex();
    v.QuestionOutMode = questionOrder_->currentIndex();
    bool* printFlags[] = {&v.PrintTitle, &v.PrintVariant, &v.PrintTeacher, &v.PrintUser, &v.PrintMark, &v.PrintSign};
    for (int index = 0; index < 6; ++index)
        *printFlags[index] = print_[index]->isChecked();
    v.TextSize = textSize_->currentIndex();
    v.MainHint = TSettingsForm::MainHintOf(mainHint_->isChecked(), firstColumn_->isChecked());
    v.SectEditHint = TSettingsForm::ItemHintOf(sectEditHint_->isChecked());
    v.QuestSelectHint = TSettingsForm::ItemHintOf(questSelectHint_->isChecked());
    v.SectSelectHint = TSettingsForm::ItemHintOf(sectSelectHint_->isChecked());
    v.MarkPassed = markPassed_->isChecked();
    v.MarkWarning = markWarning_->isChecked();
}

void TSettingsDlg::SaveSettings()
{
    TakeControls();
    form_.Accept();
}

void TSettingsDlg::ShowPrintPage()
{
    // findChild searches all levels, which matters because the tab widget keeps its pages inside
    // an inner stacked widget.
    pages_->setCurrentWidget(pages_->findChild<QWidget*>("PrintTab"));
}

// Refills the controls first, since after Cancel they still hold the abandoned edits.
int TSettingsDlg::exec()
{
    LoadSettings();
    return QDialog::exec();
}

// Loads the current category's font into the shared editor with the signals muted. The local font
// refers to the form's own spec, so an unmuted change of bold_ would overwrite Italic and
// Underline with the old boxes before they are read, and a substitute face would be stored as if
// the user had picked it.
void TSettingsDlg::ShowCategoryFont()
{
    const TFontSpec& font = form_.CategoryFont();
    showing_ = true;
    // A face this computer lacks is set in the one the font system puts in its place, so the box names
    // that; the settings keep the chosen face until another is picked.
    const QString face = QString::fromStdString(font.Face);
    // MatchFixedString ignores case, so the first-start face courier finds a family listed as
    // Courier.
    int shown = face_->findText(face, Qt::MatchFixedString);
    if (shown < 0 && !face.isEmpty())
        shown = face_->findText(QFontInfo(QFont(face)).family(), Qt::MatchFixedString);
    face_->setCurrentIndex(shown);
    // A size outside 7 to 30, such as 40, is not found, so the box goes blank while the form keeps
    // 40.
    size_->setCurrentIndex(size_->findText(QString::number(font.Size), Qt::MatchExactly));
    bold_->setChecked(font.Bold);
    italic_->setChecked(font.Italic);
    underline_->setChecked(font.Underline);
    showing_ = false;
    ShowSample();
}

void TSettingsDlg::ShowSample()
{
    sample_->setFont(ToQFont(form_.CategoryFont()));
}

void TSettingsDlg::UpdateHintChoice()
{
    // Disabled buttons keep their checked state, so switching the hints off and on brings back the
    // earlier choice.
    const bool enabled = TSettingsForm::HintChoiceEnabled(mainHint_->isChecked());
    firstColumn_->setEnabled(enabled);
    anyColumn_->setEnabled(enabled);
}

}  // namespace zelmora::editor
