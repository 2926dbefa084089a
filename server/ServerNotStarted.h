#pragma once

#include "platform/Errors.h"

namespace zelmora {

// The server cannot start. The message is the administrator's already: what happened and what to do
// in Russian, the technical detail on the lines after it.
class EServerNotStarted : public Error {
public:
    using Error::Error;
};

}  // namespace zelmora
