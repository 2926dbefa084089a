/*
 * Collects inotify events for a set of folders and reduces them to one answer, changed or not. Add
 * registers a folder, and TakeChanges empties the event queue without blocking, dropping folders
 * whose watch has ended so that a later Add registers them again. Once blind_ is set it stays set,
 * and TakeChanges then returns true on each call.
 */
#include "server/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

namespace zelmora {

namespace {

constexpr std::uint32_t kChangeEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE |
                                        IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

FolderWatch::FolderWatch()
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    blind_ = fd_ < 0;
}

FolderWatch::~FolderWatch()
{
    if (fd_ >= 0)
        close(fd_);
}

void FolderWatch::Add(const std::filesystem::path& folder)
{
    if (blind_ || folders_.contains(folder))
        return;
    const int watch = inotify_add_watch(fd_, folder.c_str(), kChangeEvents);
    // A folder that cannot be watched (gone, too many watches) would hide its changes.
    if (watch < 0)
        blind_ = true;
    else
        folders_.emplace(folder, watch);
}

bool FolderWatch::TakeChanges()
{
    if (blind_)
        return true;
    bool changed = false;
    // The buffer is read as inotify_event structures, so it needs their alignment.
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t size = read(fd_, events, sizeof events);
        if (size > 0) {
            // Reading goes on until the queue is empty; events left behind would report the same
            // burst again on the next call.
            changed = true;
            Forget(events, static_cast<std::size_t>(size));
            continue;
        }
        if (size < 0 && errno == EINTR)
            continue;
        // EAGAIN: nothing more queued. Anything else leaves the watch unable to tell.
        if (size < 0 && errno != EAGAIN)
            blind_ = true;
        return changed || blind_;
    }
}

void FolderWatch::Forget(const char* events, std::size_t size)
{
    for (std::size_t at = 0; at + sizeof(inotify_event) <= size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(events + at);
        // The kernel sends IN_IGNORED by itself when a watch is gone, though kChangeEvents does
        // not ask for it. The map is keyed by path, so the descriptor is searched for among the
        // values.
        if (event->mask & IN_IGNORED)
            std::erase_if(folders_, [event](const auto& folder) { return folder.second == event->wd; });
        // The name after the header varies in length: a 16-byte header with len 16 moves on by 32.
        at += sizeof(inotify_event) + event->len;
    }
}

}  // namespace zelmora
