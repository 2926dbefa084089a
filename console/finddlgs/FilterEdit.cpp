/*
 * Translates a stored filter into three independent choices (dates, participant, test) and back.
 * LoadFilter fills the fields and looks up names, SetUse and the Choose methods change them, and
 * StoreFilter writes them out; Refusal tells whether a restriction still lacks its record. Keys
 * survive while their restriction is off, so turning it on again can restore the earlier choice.
 */
#include "console/finddlgs/FilterEdit.h"

#include <algorithm>
#include <exception>

namespace zelmora::console {

namespace {

// A record that can no longer be read shows no name; the key stays.
template <class Read>
std::string NameOrEmpty(Read read)
{
    try {
        return read();
    } catch (const std::exception&) {
        return {};
    }
}

// Both 0 and -1 count as nothing chosen.
bool Chosen(int key) { return key > 0; }

}  // namespace

const std::vector<std::string>& TFilterEdit::Units()
{
    static const std::vector<std::string> units{"Минут", "Часов", "Дней", "Недель", "Месяцев", "Лет"};
    return units;
}

void TFilterEdit::LoadFilter(TRFilter& filter)
{
    // DateManual matters only under FilteredByDate: false with true still gives Any.
    Dates = !filter.FilteredByDate ? TDates::Any : filter.DateManual ? TDates::Range : TDates::Recent;
    Count = std::clamp(static_cast<int>(filter.AutoDate), 0, kMaxCount);
    // A mode past the last unit falls back to it: 9 becomes 5.
    Unit = std::min<int>(filter.DateMode, static_cast<int>(Units().size()) - 1);
    From = filter.GetDateFrom();
    To = filter.GetDateTo();

    // Any nonzero mode is read as a group, even with the restriction off, so the kept key is
    // looked up in the right table.
    keyMode_ = filter.UseMode == 0 ? 0 : 1;
    Use = !filter.FilteredByUse ? TUse::Any : keyMode_ == 0 ? TUse::User : TUse::Group;
    chosenUseKey_ = filter.UseID;
    useName_ = NameOrEmpty([&] {
        if (!Chosen(chosenUseKey_))
            return std::string();
        return keyMode_ == 0 ? module_.GetUser(chosenUseKey_).SysLogin : module_.GetGroup(chosenUseKey_).GrName;
    });

    ByTest = filter.FilteredByTest;
    chosenTestKey_ = filter.TestID;
    testName_ = NameOrEmpty(
        [&] { return !Chosen(chosenTestKey_) ? std::string() : module_.GetTest(chosenTestKey_).TestName; });
}

void TFilterEdit::StoreFilter(TRFilter& filter) const
{
    filter.FilteredByDate = Dates != TDates::Any;
    filter.DateManual = Dates == TDates::Range;
    filter.AutoDate = Count;
    filter.DateMode = static_cast<std::uint8_t>(Unit);
    filter.DateFrom = From;
    filter.DateTo = To;
    filter.FilteredByUse = Use != TUse::Any;
    // The kind of the key kept, so that a filter turned off names the same record when turned on again.
    filter.UseMode = static_cast<std::uint8_t>(keyMode_);
    filter.UseID = chosenUseKey_;
    filter.FilteredByTest = ByTest;
    filter.TestID = chosenTestKey_;
}

void TFilterEdit::SetUse(TUse use)
{
    // Any returns before the kinds are compared, so user, Any, user keeps the key, while user,
    // Any, group drops it.
    Use = use;
    if (use == TUse::Any)
        return;
    const int mode = use == TUse::User ? 0 : 1;
    if (mode != keyMode_) {
        chosenUseKey_ = -1;
        useName_.clear();
        keyMode_ = mode;
    }
}

void TFilterEdit::ChooseUse(int key, const std::string& name)
{
    chosenUseKey_ = key;
    useName_ = key < 0 ? std::string() : name;
    // The key's kind comes from Use, so call SetUse first.
    keyMode_ = Use == TUse::Group ? 1 : 0;
}

void TFilterEdit::ChooseTest(int key, const std::string& name)
{
    chosenTestKey_ = key;
    testName_ = key < 0 ? std::string() : name;
}

TFilterEdit::TControls TFilterEdit::UpdateControls() const
{
    return {Dates == TDates::Recent, Dates == TDates::Range, Use != TUse::Any, ByTest};
}

std::string TFilterEdit::Refusal() const
{
    // The participant is checked before the test, and only the first missing choice is reported.
    if (Use == TUse::User && !Chosen(chosenUseKey_))
        return "Выберите пользователя.";
    if (Use == TUse::Group && !Chosen(chosenUseKey_))
        return "Выберите группу.";
    if (ByTest && !Chosen(chosenTestKey_))
        return "Выберите тест.";
    return {};
}

}  // namespace zelmora::console
