#pragma once

#include "editor/checks/MyToolTip.h"
#include "editor/main/MainFrm.h"
#include "editor/settings/EditorSettings.h"
#include "model/TestDoc.h"
#include "model/TestParserObj.h"
#include "model/kinds/QuestionKinds.h"

#include "tests/support/TestSupport.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QTest>

#include <functional>
#include <memory>

namespace zelmora::editor {

// The editor's main window on settings of a folder of its own, with the item editors a test's factory
// makes: the ground of the item editor windows' tests.
class TEditorWindowFixture {
protected:
    using TMakeFactory = std::function<TMainFrm::TEditorFactory(TMainFrm&, TEditorSettings&)>;

    // Shows the main window on an empty document; false when it never appears.
    [[nodiscard]] bool StartEditor(const TMakeFactory& makeFactory)
    {
        RegisterQuestionKinds();
        home_ = std::make_unique<testing::TempFolder>();
        settings_ = std::make_unique<TEditorSettings>(home_->Path() / "config", home_->Path() / "data");
        parser_ = std::make_unique<TTestParserObj>();
        frm_ = std::make_unique<TMainFrm>(*settings_, *parser_);
        frm_->SetEditorFactory(makeFactory(*frm_, *settings_));
        frm_->resize(800, 500);
        frm_->show();
        return QTest::qWaitForWindowExposed(frm_.get());
    }

    // The editors go with the main window, before the settings they keep their placement in.
    void StopEditor()
    {
        frm_.reset();
        parser_.reset();
        settings_.reset();
        home_.reset();
    }

    TTestDoc& Doc() { return frm_->Document(); }

    // The lines of the tooltip window of `window` after the pointer rested on row `row` of `list`;
    // none when no tooltip came up.
    static QStringList HintOverRow(QWidget& window, QAbstractItemView& list, int row)
    {
        auto* tip = window.findChild<TMyToolTip*>();
        if (!tip)
            return {"no tooltip window"};
        tip->Close();
        const QPoint pos = list.visualRect(list.model()->index(row, 0)).center();
        QHelpEvent event(QEvent::ToolTip, pos, list.viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(list.viewport(), &event);
        QStringList lines;
        if (tip->Shown())
            for (int i = 0; i < tip->Lines.Count(); ++i)
                lines << tip->Lines.Items(i).Text;
        return lines;
    }

    template <class Frm>
    Frm& EditorOf(TItemKind kind, int index)
    {
        auto* editor = dynamic_cast<Frm*>(frm_->FindEditor(kind, index));
        if (!editor)
            qFatal("no editor of kind %d for item %d", static_cast<int>(kind), index);
        return *editor;
    }

    // Opens a new editor of the item the way the main window does and waits until it is shown.
    template <class Frm>
    Frm& OpenEditorOf(TItemKind kind, int index)
    {
        frm_->OpenEditor(kind, index);
        Frm& editor = EditorOf<Frm>(kind, index);
        if (!QTest::qWaitForWindowExposed(&editor))
            qFatal("the editor of kind %d for item %d was not shown", static_cast<int>(kind), index);
        return editor;
    }

    std::unique_ptr<testing::TempFolder> home_;
    std::unique_ptr<TEditorSettings> settings_;
    std::unique_ptr<TTestParserObj> parser_;
    std::unique_ptr<TMainFrm> frm_;
};

}  // namespace zelmora::editor
