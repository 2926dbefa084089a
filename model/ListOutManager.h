#pragma once

#include "model/OutManager.h"

namespace zelmora {

// The "list" pager: every page lists all open questions of all sections at the run's level.
class TListOutManager : public TOutManager {
public:
    // Builds the first page.
    TListOutManager(TMessagesList* messages, int level, TSectionList* sections);

    // The first section's level.
    int CurrentLevel() const override;
    std::string_view ModeName() const override { return "list"; }

protected:
    bool FirstPage(std::vector<std::string>& lines) override;
    // Skipping changes nothing here: the page is the list again.
    bool NextPage(std::vector<std::string>& lines, bool skip) override;

private:
    bool ListPage(std::vector<std::string>& lines);

    int counter_ = 0;
};

}  // namespace zelmora
