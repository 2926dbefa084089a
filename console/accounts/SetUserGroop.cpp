/*
 * Loads users or groups into rows by mode and starts the choice at row 0, or at -1 when nothing
 * came back; the name and key getters answer empty and -1 for that.
 */
#include "console/accounts/SetUserGroop.h"

namespace zelmora::console {

void TSetUserGroop::Show()
{
    rows_.clear();
    if (Mode == 0) {
        for (const TUserRow& user : module_.FillUsers(IncludeDeleted))
            rows_.push_back({user.Id, {user.SysLogin, user.Fio}});
    } else {
        for (const TGroupRow& group : module_.FillGroups())
            rows_.push_back({group.Id, {group.GrName}});
    }
    selected_ = rows_.empty() ? -1 : 0;
}

std::vector<std::string> TSetUserGroop::Columns() const
{
    if (Mode == 0)
        return {"Логин", "ФИО"};
    return {"Имя"};
}

std::string TSetUserGroop::SelectedName() const
{
    return selected_ < 0 ? std::string() : rows_[static_cast<std::size_t>(selected_)].Texts.front();
}

}  // namespace zelmora::console
