#pragma once

namespace zelmora {

// The processors this process may run on, not all the machine has (a server confined with taskset
// to two runs best with two busy threads); at least 1.
unsigned UsableProcessors();

}  // namespace zelmora
