// road-author: the author's part of the road through the three programs. A teacher makes the road's
// test in quillary's windows only (its properties, eight questions of all five kinds, one with a
// picture, a section of basics and one of levels, result messages), saves it as WORK/general.xtf
// and the program prints that path as its last line. The examinee's answer sheet
// (tests/browser/road.test.mjs) is written for this test.
//
//   road-author WORK_FOLDER

#include "desktop/DesktopApp.h"
#include "desktop/testing/OffscreenEnvironment.h"
#include "editor/app/QuillaryApp.h"
#include "editor/app/tests/EditorDriving.h"
#include "editor/main/MainFrm.h"
#include "editor/settings/EditorSettings.h"
#include "model/Question.h"

#include <QApplication>

#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

namespace fs = std::filesystem;
using namespace zelmora;
using namespace zelmora::editor;
using namespace zelmora::editor::testing;

std::vector<TAuthoredQuestion> Questions()
{
    const fs::path circle = fs::path(ZELMORA_ROAD_PICTURES) / "circle.png";
    return {
        {"1-single", kSingleKind, false, true, {"Какого цвета круг на рисунке?"}, circle,
         {{"Красного", 0, ""}, {"Синего", 1, ""}, {"Зелёного", 0, ""}}},
        {"2-check", kCheckKind, false, true, {"Отметьте все чётные числа."}, {},
         {{"4", 1, ""}, {"7", 0, ""}, {"10", 1, ""}}},
        {"3-text", kTextKind, true, false, {"Столица России — ", "."}, {}, {{"", 1, "Москва"}}},
        {"4-number", kNumberKind, true, false, {"7 · 8 = ", ""}, {}, {{"", 1, "56"}}},
        {"5-box", kBoxKind, false, true, {"Для каждой страны выберите её столицу."}, {},
         {{"Франция", 1, "Париж"}, {"Италия", 1, "Рим"}, {"Испания", 1, "Мадрид"}}},
        {"6-number", kNumberKind, true, false, {"12 · 12 = ", ""}, {}, {{"", 2, "144"}}},
        {"7-single", kSingleKind, false, false, {"Сколько дней в неделе?"}, {},
         {{"5", 0, ""}, {"7", 1, ""}, {"10", 0, ""}}},
        {"8-text", kTextKind, true, false, {"Как называется результат умножения? ", ""}, {}, {{"", 1, "произведение"}}},
    };
}

// Results: 0 the best, 1 the middle, 2 the worst.
const std::vector<TAuthoredMessage> kMessages = {
    {"Верно!", true, {}, {0}, true},
    {"Ответ неполный или неверный.", true, {}, {1, 2}, false},
    {"Основы без ошибок! Дальше — задание повышенной сложности.", false, {0}, {0}, false},
    {"В основах есть ошибки. Дальше — задание попроще.", false, {0}, {1, 2}, false},
    {"Тест окончен. Спасибо за работу!", false, {1}, {}, false},
};

fs::path Author(const fs::path& work)
{
    TQuillaryApp app(std::make_unique<TEditorSettings>(work / "teacher" / "config", work / "teacher" / "data"));
    app.Start({});
    app.MainFrm().resize(1000, 600);
    TEditorDriver driver(app.MainFrm(), "whole-road-author");
    driver.SetProperties("Общие знания", "И. П. Смирнова",
                         "Короткий тест с вопросами всех пяти видов и секцией заданий по уровню.");
    const std::vector<TAuthoredQuestion> questions = Questions();
    for (std::size_t q = 0; q < questions.size(); ++q)
        driver.AddQuestion(questions[q], q < 5);
    // After the basics without a mistake the hard question comes, after some the middle one, after
    // none right the easy one.
    driver.AddSection({"Основы", {0, 1, 2, 3, 4}, {}, {}, {}, false}, true);
    driver.AddSection({"По уровню", {}, {7}, {6}, {5}, false}, true);
    for (std::size_t m = 0; m < kMessages.size(); ++m)
        driver.AddMessage(kMessages[m], m == 0);
    driver.Picture(TItemKind::Question, "questions");
    driver.Picture(TItemKind::Section, "sections");
    driver.Picture(TItemKind::Message, "messages");
    const fs::path file = work / "general.xtf";
    driver.SaveAs(file);
    return file;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: road-author WORK_FOLDER\n";
        return 2;
    }
    try {
        const fs::path work = fs::absolute(argv[1]);
        fs::create_directories(work);
        desktop::testing::PrepareOffscreenEnvironment();
        QApplication application(argc, argv);
        desktop::InstallRussianTranslations(application);
        std::cout << Author(work).string() << '\n';
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
