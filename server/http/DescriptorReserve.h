#pragma once

#include <cstddef>
#include <sys/resource.h>

namespace zelmora::http {

// Descriptors kept free for the server's own files: the database and its journal files, the run
// journal, the report files, the test files and style sheets it reads. Connections and the files
// they send never take the last of them, so that no flood of connections makes a store fail for
// want of one. The kernel always hands out the lowest free descriptor, so a connection's (or a
// sent file's) descriptor at or above the line means fewer than the reserve are left: it is
// closed at once. Whatever lies above the line is then the server's own files', which number far
// fewer than the reserve.
class DescriptorReserve {
public:
    static constexpr rlim_t kReserved = 256;

    // The line below the process's open-file limit as it is now.
    DescriptorReserve();
    explicit DescriptorReserve(rlim_t openFileLimit);

    // Whether a descriptor a connection has just been given leaves the reserve whole.
    bool Spares(int fd) const { return static_cast<rlim_t>(fd) < line_; }

    // The open files that `maxConnections` connections need: one each, one more for a file each
    // may be sending, and the reserve.
    static rlim_t Needed(std::size_t maxConnections);
    // Raises the process's soft open-file limit to `needed`, as far as the hard limit allows (a
    // higher limit is kept); returns the limit now in force.
    static rlim_t RaiseLimit(rlim_t needed);

private:
    rlim_t line_;
};

}  // namespace zelmora::http
