/*
 * Builds the Russian messages for files that could not be saved, opened or imported. Each function
 * words its own sentence, and WithDetail adds the exception's text below it.
 */
#include "editor/main/FileFailures.h"

namespace zelmora::editor {

namespace {

std::string Quoted(const std::filesystem::path& file) { return "«" + file.string() + "»"; }

// An empty what() leaves the text alone, without a trailing line break.
std::string WithDetail(std::string text, const std::exception& cause)
{
    const std::string detail = cause.what();
    return detail.empty() ? text : text + "\n" + detail;
}

}  // namespace

std::string SaveFailureText(const std::filesystem::path& target, const std::exception& cause)
{
    return WithDetail("Не удалось сохранить тест в файл " + Quoted(target) +
                          ". Проверьте, что папка существует и открыта для записи, а на диске есть место, "
                          "или сохраните тест в другую папку командой «Сохранить как...».",
                      cause);
}

// Gives no advice about folders or disk space, because here the content was refused, not the
// place.
std::string UnreadableSaveText(const std::filesystem::path& target, const std::exception& cause)
{
    return WithDetail("Тест не сохранён в файл " + Quoted(target) + ": программа не смогла бы открыть его снова.",
                      cause);
}

// Names several possible causes together, since the exception's type is not examined to tell them
// apart.
std::string OpenFailureText(const std::filesystem::path& file, const std::exception& cause)
{
    return WithDetail("Не удалось открыть тест " + Quoted(file) +
                          ": файл повреждён, не является тестом или недоступен для чтения. "
                          "Проверьте файл или откройте его копию.",
                      cause);
}

// The wording names RTF as the expected format, so it has to change if another format can be
// imported.
std::string ImportReadFailureText(const std::filesystem::path& file, const std::exception& cause)
{
    return WithDetail("Не удалось прочитать документ " + Quoted(file) +
                          ": файл повреждён, недоступен для чтения или это не документ RTF. "
                          "Откройте его в текстовом редакторе, сохраните заново в формате RTF и повторите импорт.",
                      cause);
}

// Takes no path: what failed is writing pictures to the working folder, not reading the chosen
// document.
std::string ImportWriteFailureText(const std::exception& cause)
{
    return WithDetail("Вопросы не импортированы: не удалось записать их рисунки в рабочую папку программы. "
                      "Проверьте, что на диске есть место, и повторите импорт.",
                      cause);
}

}  // namespace zelmora::editor
