/*
 * Keeps each user's line under two keys: byUser_ finds it by user and bySession_ by the session it
 * is bound to, while lines_ keeps the order in which lines were made. A line of the table is in
 * byUser_ and lines_, and in bySession_ just while its SessionId is not empty. Bindings are taken
 * off through Unbind, which changes the map and SessionId together.
 */
#include "server/SessionTable.h"

#include <algorithm>

namespace zelmora {

TSessionTable::TSessionTable(TTestFactory makeTest) : makeTest_(std::move(makeTest)) {}

TSessionLine* TSessionTable::Find(std::string_view sessionId)
{
    const auto found = bySession_.find(std::string(sessionId));
    return found == bySession_.end() ? nullptr : found->second.get();
}

std::shared_ptr<TSessionLine> TSessionTable::Share(std::string_view sessionId)
{
    const auto found = bySession_.find(std::string(sessionId));
    return found == bySession_.end() ? nullptr : found->second;
}

TSessionLine* TSessionTable::FindUser(int userId)
{
    const auto found = byUser_.find(userId);
    return found == byUser_.end() ? nullptr : found->second.get();
}

TSessionLine& TSessionTable::BindUser(int userId, const std::string& sessionId)
{
    std::shared_ptr<TSessionLine> line;
    if (const auto found = byUser_.find(userId); found != byUser_.end()) {
        line = found->second;
    } else {
        // The factory runs before the line enters the table, so an exception from it leaves the
        // table as it was.
        line = std::make_shared<TSessionLine>();
        line->UserId = userId;
        line->Test = makeTest_(userId);
        lines_.push_back(line);
        byUser_.emplace(userId, line);
    }
    // If user 3 holds session B and user 7 moves there from A, user 3's line loses B first, then
    // user 7's drops A and takes B. A line already on this session is not its own predecessor and
    // is simply bound again.
    if (TSessionLine* previous = Find(sessionId); previous != nullptr && previous != line.get())
        Unbind(*previous);
    Unbind(*line);
    line->SessionId = sessionId;
    bySession_[sessionId] = line;
    return *line;
}

void TSessionTable::Adopt(int userId, std::unique_ptr<TRunningTest> test)
{
    auto line = std::make_shared<TSessionLine>();
    line->UserId = userId;
    line->Test = std::move(test);
    if (const auto found = byUser_.find(userId); found != byUser_.end()) {
        // byUser_ still holds the old line while it is erased from lines_; its entry is replaced
        // below.
        TSessionLine* old = found->second.get();
        Unbind(*old);
        std::erase_if(lines_, [old](const std::shared_ptr<TSessionLine>& each) { return each.get() == old; });
    }
    lines_.push_back(line);
    byUser_[userId] = line;
}

void TSessionTable::Remove(std::string_view sessionId)
{
    TSessionLine* line = Find(sessionId);
    if (line == nullptr)
        return;
    Unbind(*line);
    byUser_.erase(line->UserId);
    // lines_ goes last: it keeps the line alive while UserId is read above.
    std::erase_if(lines_, [line](const std::shared_ptr<TSessionLine>& each) { return each.get() == line; });
}

void TSessionTable::RemoveIf(const std::function<bool(const TSessionLine&)>& drop)
{
    std::erase_if(lines_, [this, &drop](const std::shared_ptr<TSessionLine>& line) {
        if (!drop(*line))
            return false;
        Unbind(*line);
        byUser_.erase(line->UserId);
        return true;
    });
}

void TSessionTable::Detach(std::string_view sessionId)
{
    if (TSessionLine* line = Find(sessionId); line != nullptr)
        Unbind(*line);
}

void TSessionTable::ForEach(const std::function<void(TSessionLine&)>& visit)
{
    for (const std::shared_ptr<TSessionLine>& line : lines_)
        visit(*line);
}

void TSessionTable::Unbind(TSessionLine& line)
{
    if (line.SessionId.empty())
        return;
    // The map entry goes before the text is cleared, since SessionId is its key.
    bySession_.erase(line.SessionId);
    line.SessionId.clear();
}

}  // namespace zelmora
