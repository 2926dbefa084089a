#pragma once

namespace zelmora {

// Registers the five question kinds in the program's registry. Every program and test calls it at
// start; calling it again changes nothing.
void RegisterQuestionKinds();

}  // namespace zelmora
