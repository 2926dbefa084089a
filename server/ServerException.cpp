/*
 * Passes the text to the base as its message, before moving it into its own field.
 */
#include "server/ServerException.h"

namespace zelmora {

EServerException::EServerException(std::string code, std::string text)
    : Error(text), code_(std::move(code)), text_(std::move(text))
{
}

}  // namespace zelmora
