#pragma once

#include "console/core/DataModule2.h"

#include <string>
#include <vector>

namespace zelmora::console {

// The chooser of one user (mode 0) or one group (mode 1): its rows, texts and the choice made.
class TSetUserGroop {
public:
    struct TRow {
        int Key = 0;
        std::vector<std::string> Texts;  // users: login and full name; groups: name
    };

    explicit TSetUserGroop(TDataModule2& module) : module_(module) {}

    void SetMode(int mode) { Mode = mode; }
    int Mode = 0;
    bool IncludeDeleted = false;

    // Fills the rows for the mode; the first row starts selected.
    void Show();
    const std::vector<TRow>& Rows() const { return rows_; }
    std::string Caption() const { return Mode == 0 ? "Пользователи" : "Группы"; }
    std::string Prompt() const { return Mode == 0 ? "Выберите пользователя:" : "Выберите группу:"; }
    std::vector<std::string> Columns() const;
    int ImageIndex() const { return Mode == 0 ? 0 : 1; }

    void Select(int index) { selected_ = index >= 0 && index < static_cast<int>(rows_.size()) ? index : -1; }
    int SelectedKey() const { return selected_ < 0 ? -1 : rows_[static_cast<std::size_t>(selected_)].Key; }
    // The login of a user, the name of a group; empty when nothing is selected.
    std::string SelectedName() const;

private:
    TDataModule2& module_;
    std::vector<TRow> rows_;
    int selected_ = -1;
};

}  // namespace zelmora::console
