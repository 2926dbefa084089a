#pragma once

#include <optional>
#include <string>

class QAbstractItemView;

namespace zelmora::console {

class TRFilter;

// The dialogs the main window opens, seen from the window: each record dialog saves through the
// data layer itself and tells the window only which record it saved, so the window shows that
// record as the list fill shows it. A dialog the program lacks answers false from Provides, and the
// window shows its commands disabled.
class IConsoleDialogs {
public:
    enum class TDialog {
        User,
        Group,
        Test,
        MarkProfile,
        ViewProfile,
        Result,
        AppointedTests,
        Filter,
        FilterOffer,
        ResultsTable,
        Protocol,
        Options,
        Optimize,
        Documents,
        About,
        Search,
    };
    enum class TProfileKind { Mark, View };

    // What the long-results warning was answered.
    struct TFilterOfferAnswer {
        bool Yes = false;
        bool DontShowAgain = false;
    };

    virtual ~IConsoleDialogs() = default;

    virtual bool Provides(TDialog dialog) const = 0;

    // Record dialogs: key -1 is a new record; `copy` saves the loaded record as a new one. The key
    // or file name of the saved record on OK, nothing on Cancel.
    virtual std::optional<int> LoadUser(int key, bool copy) = 0;
    virtual std::optional<int> LoadGroup(int key, bool copy) = 0;
    virtual std::optional<int> LoadTest(int key, bool copy) = 0;
    virtual std::optional<std::string> LoadProfile(TProfileKind kind, const std::string& fileName, bool copy) = 0;
    virtual void LoadResult(int key) = 0;
    // The tests appointed to a user (isUser) or a group.
    virtual void LoadFor(int key, bool isUser) = 0;

    // Shows the filter loaded from `filter` and stores it back only on OK; true on OK.
    virtual bool EditFilter(TRFilter& filter) = 0;
    // The warning before a long results list, with its "do not show again" box.
    virtual TFilterOfferAnswer OfferFilter(const std::string& caption, const std::string& text) = 0;

    // The results table of the listed results (with a progress window when asked) and the testing
    // protocol of one result.
    virtual void MakeResultsTable(bool withProgress) = 0;
    virtual void MakeProtocol(int resultKey) = 0;

    virtual void Options() = 0;
    virtual void Optimize() = 0;
    virtual void Documents() = 0;
    virtual void About() = 0;
    // The search over the shown list, without modality; hidden whenever the section changes.
    virtual void ShowSearch(QAbstractItemView& list) = 0;
    virtual void HideSearch() = 0;
};

}  // namespace zelmora::console
