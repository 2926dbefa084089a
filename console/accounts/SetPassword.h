#pragma once

#include <string>

namespace zelmora::console {

// The check of the password dialog: the two fields must agree exactly, letter case included.
struct TSetPassword {
    static constexpr const char* kMismatchCaption = "Ошибка ввода";
    static constexpr const char* kMismatchText =
        "Введенные пароли не совпадают.\nВведите в оба поля один и тот же пароль";

    static bool Agree(const std::string& password, const std::string& again) { return password == again; }
};

}  // namespace zelmora::console
