#pragma once

#include <array>
#include <string_view>

namespace zelmora {

// The texts the editor's and the console's lists show, indexed by the codes they name.

// By question kind code: single, check, text, number, box.
inline constexpr std::array<std::string_view, 5> KindCaptions = {
    "Единичный выбор ответа", "Множественный выбор ответа", "Ввод текстового ответа",
    "Ввод числового ответа", "Сопоставление"};

// By message target: sections, questions.
inline constexpr std::array<std::string_view, 2> MessageTargetCaptions = {"Для секций", "Для вопросов"};
inline constexpr std::array<std::string_view, 2> MessageTargetNames = {"для секций", "для вопросов"};

// By section level 0, 1, 2 (also result classes 0, 1, 2 in message hints).
inline constexpr std::array<std::string_view, 3> LevelNames = {"максимальный", "средний", "минимальный"};

// By display mode: step, list, stepmsg.
inline constexpr std::array<std::string_view, 3> ModeCaptions = {"Пошаговый", "Список",
                                                                  "Пошаговый с сообщениями"};

// Position 0 is the automatic level (-1); positions 1, 2, 3 are the levels 2, 1, 0.
inline constexpr std::array<std::string_view, 4> LevelChoiceCaptions = {"Авто", "Минимальный", "Средний",
                                                                        "Максимальный"};

// By question layout: fixed, free.
inline constexpr std::array<std::string_view, 2> LayoutCaptions = {"Стандартный", "Свободный"};

// By order: as stored, shuffled.
inline constexpr std::array<std::string_view, 2> OrderCaptions = {"Последовательно", "Случайным образом"};

// Values of a picture's ALIGN, in the order of the picture dialogs' lists.
inline constexpr std::array<std::string_view, 10> ImageAligns = {
    "", "left", "right", "texttop", "absmiddle", "baseline", "absbottom", "bottom", "middle", "top"};

// Entries 0-3 are display names; entry i + 4 is the name written into the file for display name i.
inline constexpr std::array<std::string_view, 8> EncodingNames = {
    "Юникод (UTF-8)", "Юникод (UTF-16)", "Западноевропейская (ISO-8859-1)", "Кирилица (Windows-1251)",
    "UTF-8",          "UTF-16",          "ISO-8859-1",                      "Windows-1251"};

}  // namespace zelmora
