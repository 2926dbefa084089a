#pragma once

#include <stdexcept>
#include <string>

namespace zelmora {

// Base of every failure the programs report: the message is what the user sees.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A list index outside 0 .. Count-1: a programming error in the caller.
class EListError : public Error {
public:
    using Error::Error;
    static EListError OutOfBounds(long long index);
};

// A text that does not read as the number it should be.
class EConvertError : public Error {
public:
    using Error::Error;
};

}  // namespace zelmora
