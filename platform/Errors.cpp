/*
 * Builds the list-index error, with the offending index in its message.
 */
#include "platform/Errors.h"

namespace zelmora {

EListError EListError::OutOfBounds(long long index)
{
    return EListError("List index out of bounds (" + std::to_string(index) + ")");
}

}  // namespace zelmora
