#pragma once

#include "console/core/ConsoleRecords.h"
#include "console/core/DataModule2.h"
#include "console/settings/AppSettings.h"

#include "platform/Clock.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zelmora::console {

// What the main window's tree node shows; the numbers are those the window keeps in SectionType.
enum class TSectionType : std::uint8_t {
    Folder = 0,
    Users = 1,
    Groups = 2,
    Tests = 3,
    Results = 4,
    MarkProfiles = 5,
    ViewProfiles = 6,
};

// The pictures of the tree and the list, by index.
namespace images {
inline constexpr int kUser = 0;
inline constexpr int kResult = 1;
inline constexpr int kTest = 2;
inline constexpr int kGroup = 3;
inline constexpr int kMarkProfile = 5;
inline constexpr int kFolder = 6;
inline constexpr int kAscending = 7;
inline constexpr int kDescending = 8;
inline constexpr int kViewProfile = 9;
inline constexpr int kFilterOff = 10;
inline constexpr int kFilterOn = 11;
inline constexpr int kCount = 12;
}  // namespace images

struct TListColumn {
    QString Caption;
    int Width = 0;
    bool AutoSize = false;  // shares the width the other columns leave
};

// One section of the tree: its node text, the displ.ini section of its column widths, its rows'
// picture and its columns.
struct TSectionInfo {
    TSectionType Type = TSectionType::Folder;
    QString NodeText;
    const char* GridName = "AnyGrid";
    int Image = images::kFolder;
    std::vector<TListColumn> Columns;
};

const TSectionInfo& SectionInfo(TSectionType type);
// The section whose tree node bears `text`; nothing for a folder's text.
std::optional<TSectionType> SectionByNodeText(const QString& text);
// The sort order the settings keep for the section; null for a folder.
TSortSettings* SectionSort(TAppSettins& settings, TSectionType type);

// A cell of the list: the text shown and the value it sorts by. Dates sort by their moment and
// text case-blind, whatever the shown form.
struct TListCell {
    QString Text;
    QString SortText;  // case-folded Text, unless Numeric
    qint64 SortNumber = 0;
    bool Numeric = false;

    static TListCell OfText(const QString& text);
    static TListCell OfNumber(const QString& text, qint64 number);
};

// One row of the list. Key is the record's id (USER_ID, GROOP_ID, TEST_ID, REP_ID); rows of
// profiles and folders have none (-1): a profile's key is its file name, the first cell.
struct TListRow {
    int Key = -1;
    int Image = -1;
    std::vector<TListCell> Cells;

    QString Caption() const { return Cells.empty() ? QString() : Cells.front().Text; }
};

// -1, 0 or 1 as `a` sorts before, with or after `b` by the column; rows without the cell sort first.
int CompareRows(const TListRow& a, const TListRow& b, int column);

// A yes-or-no column, as every list of the console spells it.
QString YesNoText(bool yes);

TListRow UserListRow(const TUserRow& user);
TListRow GroupListRow(const TGroupRow& group);
TListRow GroupListRow(int groupId, const TGroopInfo& group);
TListRow TestListRow(const TTestRow& test);
TListRow ProfileListRow(const std::string& fileName, int image);

// Cells of the texts a long list repeats (test, group and user names), made once and shared by
// every row that shows them.
class TListCellPool {
public:
    const TListCell& Text(const std::string& text);

private:
    std::unordered_map<std::string, TListCell> cells_;
};

// "dd.mm.yyyy", then " hh:mm:ss" unless the time is exactly midnight.
QString ResultDateText(const LocalDateTime& at);
TListRow ResultListRow(const TResultRow& result);
TListRow ResultListRow(const TResultRow& result, TListCellPool& pool);

// The results the filter lets through, results of deleted users and tests included.
std::vector<TResultRow> FillResults(TDataModule2& module, TRFilter& filter);
// Every Reports row, whatever the filter.
long long GetResultCount(TDataModule2& module);

// The rows of a section, read through the data layer.
std::vector<TListRow> SectionRows(TSectionType type, TDataModule2& module, TAppSettins& settings);
// The row of one saved record as the list fill would show it; nothing when it is not listed.
std::optional<TListRow> RecordRow(TSectionType type, TDataModule2& module, int key);

// The warning before a long results list.
inline constexpr long long kManyResults = 1000;
extern const char* const kFilterOfferText;
bool ShouldOfferFilter(long long resultCount, const TRFilter& filter, bool showFilterMessage);
// The filter the warning proposes: results of the last three units of the filter's date mode.
void TurnOnRecentFilter(TRFilter& filter);

// The results table is built with a progress window above this many listed rows.
inline constexpr int kProgressRows = 700;

// What the commands of the window may do in a section.
struct TActionStates {
    bool Add = false;
    bool Copy = false;
    bool Edit = false;
    bool Delete = false;
    bool Find = false;
    bool FilterVisible = false;
    bool PrintResultsVisible = false;
    bool PrintReportsVisible = false;
    bool PrintReportsEnabled = false;
    bool SetTestVisible = false;
    bool SetTestEnabled = false;
    bool ExtraMenuVisible = false;  // "Дополнительно"
    int SortEntries = 0;            // how many "Упорядочить по" entries show
};

TActionStates ActionStates(TSectionType type, int columnCount, int rowCount, int selectedCount);

QString RowCountText(int rows);
// The filter's caption, its picture and the second panel of the status bar.
struct TFilterShow {
    QString Caption;
    int Image = images::kFilterOff;
    QString Panel;
};
TFilterShow FilterShow(bool active);

}  // namespace zelmora::console
