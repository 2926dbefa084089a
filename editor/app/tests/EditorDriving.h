#pragma once

#include "editor/main/EditInterfaces.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

class QWidget;

namespace zelmora::editor {
class TEditingSurface;
class TMainFrm;
class TQuestEditFrm;
}  // namespace zelmora::editor

namespace zelmora::editor::testing {

// Raised when quillary's windows do not do what the author asked; the text names the step.
class TDrivingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Waits for `condition` while the windows run; false after ten seconds.
bool WaitFor(const std::function<bool()>& condition);

// Answers the next modal dialog that `open` brings up with `user`. A dialog `user` leaves open is
// cancelled, so a failed step cannot hang; what `user` raises is raised again once `open` returns,
// and so is a dialog that never came.
void AnswerModal(const std::function<void()>& open, const std::function<void(QWidget&)>& user);

// Types into an editing surface after giving it the focus, and waits until the text is there.
void TypeInSurface(TEditingSurface& surface, const QString& text);

// An answer as the teacher types it into the answer dialog.
struct TAuthoredAnswer {
    QString Text;  // may stay empty in a free layout, where the field shows no text of its own
    int Points = 0;
    QString Right;  // text, number and box kinds
};

// A question as the teacher makes it in the question editor.
struct TAuthoredQuestion {
    QString Name;  // names its pictures
    int Kind = 0;
    bool Free = false;
    bool Shuffle = false;
    std::vector<QString> Runs;  // free layout: an answer field after every run but the last
    std::filesystem::path Picture;  // when set, inserted through the picture dialog below the runs
    std::vector<TAuthoredAnswer> Answers;
};

// A section: its name and each pool's questions as rows of the question picker, which lists the
// questions not in that pool yet in the test's order (for a new pool, the question's position).
struct TAuthoredSection {
    QString Name;
    std::vector<int> Base, Bad, Middle, Good;
    bool ShuffleBase = false;
};

// A result message: for questions or sections, to the picked targets (none: all) and the picked
// results (none: any), 0 the best. Bold text is typed with the bold tool on.
struct TAuthoredMessage {
    QString Text;
    bool ForQuestions = false;
    std::vector<int> Targets, Results;
    bool Bold = false;
};

// A teacher at quillary's main window: fills the test's properties, makes questions, sections and
// result messages in their editors and saves the test, only through the windows. Pictures of the
// windows are named `<prefix>-<what>` (build/screenshots/windows).
class TEditorDriver {
public:
    TEditorDriver(TMainFrm& frm, QString picturePrefix);

    TMainFrm& Frm() { return frm_; }
    // The messages the program asked since the driver began.
    QStringList Asked() const;

    void SetProperties(const QString& name, const QString& author, const QString& abstract);
    void AddQuestion(const TAuthoredQuestion& question, bool pictures);
    void AddSection(const TAuthoredSection& section, bool picture);
    void AddMessage(const TAuthoredMessage& message, bool picture);
    // The main window showing the list of `kind`.
    void Picture(TItemKind kind, const QString& name);
    void SaveAs(const std::filesystem::path& file);

    QString PictureName(const QString& what) const { return prefix_ + "-" + what; }

private:
    void AddAnswer(TQuestEditFrm& editor, const TAuthoredQuestion& question, const TAuthoredAnswer& answer,
                   bool picture);
    void InsertPicture(TQuestEditFrm& editor, const TAuthoredQuestion& question);
    // Raises when the program asked anything since the last check.
    void ExpectNothingAsked(const QString& step);

    TMainFrm& frm_;
    QString prefix_;
};

}  // namespace zelmora::editor::testing
