#include "editor/pickers/SelectQuestDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QListWidget>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace zelmora::editor {

namespace {

QColor ToQColor(std::uint32_t color)
{
    const TRgb rgb = ColorRgb(color);
    return QColor(rgb.Red, rgb.Green, rgb.Blue);
}

}  // namespace

TSelectQuestDlg::TSelectQuestDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("SelectQuestDlg");
    setWindowTitle("Выбор вопросов");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 6, 8);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName("Bevel1");
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    auto* inside = new QVBoxLayout(Bevel1);
    inside->setContentsMargins(8, 8, 10, 10);
    CheckListBox1 = new QListWidget(Bevel1);
    CheckListBox1->setObjectName("CheckListBox1");
    CheckListBox1->setUniformItemSizes(true);
    CheckListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    CheckListBox1->viewport()->installEventFilter(this);
    inside->addWidget(CheckListBox1);
    column->addWidget(Bevel1, 1);

    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto* cancel = new QPushButton("Отмена", this);
    cancel->setObjectName("CancelBtn");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    column->addLayout(buttons);

    connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        rows_.SetChecked(CheckListBox1->row(item), item->checkState() == Qt::Checked);
    });
    resize(311, 212);
}

void TSelectQuestDlg::AddItem(const std::string& text, TExData data, std::uint32_t color)
{
    rows_.AddItem(text, data, color);
    const QSignalBlocker blocker(CheckListBox1);
    auto* item = new QListWidgetItem(QString::fromStdString(text), CheckListBox1);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setForeground(ToQColor(color));
    item->setSizeHint(QSize(0, CheckListBox1->fontMetrics().height() + 2));
}

void TSelectQuestDlg::SetChecked(int index, bool value)
{
    rows_.SetChecked(index, value);
    const QSignalBlocker blocker(CheckListBox1);
    CheckListBox1->item(index)->setCheckState(value ? Qt::Checked : Qt::Unchecked);
}

void TSelectQuestDlg::SetHintLevels(int questSelectHint, int sectSelectHint)
{
    questSelectHint_ = questSelectHint;
    sectSelectHint_ = sectSelectHint;
}

bool TSelectQuestDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CheckListBox1->viewport() && event->type() == QEvent::ToolTip) {
        const auto& help = static_cast<QHelpEvent&>(*event);
        ShowRowHint(help.pos(), help.globalPos());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSelectQuestDlg::ShowRowHint(const QPoint& pos, const QPoint& globalPos)
{
    QListWidgetItem* item = CheckListBox1->itemAt(pos);
    const int row = item ? CheckListBox1->row(item) : -1;
    const QString text = item ? item->text() : QString();
    const int textWidth = CheckListBox1->fontMetrics().horizontalAdvance(text);
    const QPoint below = globalPos + QPoint(0, 26);
    switch (rows_.RowHint(row, textWidth, CheckListBox1->viewport()->width(), questSelectHint_, sectSelectHint_)) {
    case TRowHint::FullText:
        // Rich text, so that the tip wraps at its width limit instead of running across the screen.
        QToolTip::showText(below, "<table width=\"200\"><tr><td>" + text.toHtmlEscaped() + "</td></tr></table>",
                           CheckListBox1);
        break;
    case TRowHint::QuestionHint:
    case TRowHint::SectionHint:
        if (objectHint_)
            objectHint_(below, rows_.ItemData(row));
        break;
    case TRowHint::None:
        QToolTip::hideText();
        break;
    }
}

}  // namespace zelmora::editor
