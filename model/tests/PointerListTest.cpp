/*
 * Exercises the two kinds of pointer list. The owning one takes unique pointers, gives a replaced
 * item back to the caller and refuses null items and positions past its end; the reference one
 * stores plain pointers to items that live elsewhere. Text references are resolved to an index by
 * position or by id.
 */
#include "model/PointerList.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zelmora {
namespace {

struct Item {
    explicit Item(std::string id) : Id(std::move(id)) {}
    std::string Id;
};

std::vector<std::string> IdsOf(const OwnedList<Item>& list)
{
    std::vector<std::string> ids;
    for (const Item& item : list)
        ids.push_back(item.Id);
    return ids;
}

TEST(PointerList, OwningListInsertsMovesAndReplaces)
{
    OwnedList<Item> list;
    list.Add(std::make_unique<Item>("a"));
    list.Add(std::make_unique<Item>("c"));
    list.Insert(1, std::make_unique<Item>("b"));
    // The position may equal the count, which appends. With four items, position 5 is already past
    // that and throws.
    list.Insert(3, std::make_unique<Item>("d"));
    EXPECT_EQ(IdsOf(list), (std::vector<std::string>{"a", "b", "c", "d"}));
    // The target is the item's index after the move: taking "a" out leaves b, c, d, and putting it
    // at 2 gives b, c, a, d.
    list.Move(0, 2);
    EXPECT_EQ(IdsOf(list), (std::vector<std::string>{"b", "c", "a", "d"}));
    // Ownership of the old item passes to the caller, so its id can still be read although the
    // list no longer finds it.
    const auto old = list.Replace(1, std::make_unique<Item>("x"));
    EXPECT_EQ(old->Id, "c");
    EXPECT_EQ(list.IndexOf(&list.Items(1)), 1);
    EXPECT_EQ(list.IndexOf(old.get()), -1);
    EXPECT_THROW(list.Insert(5, std::make_unique<Item>("e")), EListError);
    EXPECT_THROW(list.Add(nullptr), Error);
    // The refused calls above must leave the list as it was.
    EXPECT_EQ(list.Count(), 4);
}

TEST(PointerList, ReferenceListRemovesEveryEntryOfAnItem)
{
    Item a("a");
    Item b("b");
    RefList<Item> list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&a);
    // Returns how many entries went, here 2. The item itself belongs to the test and is untouched.
    EXPECT_EQ(list.Remove(&a), 2);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(&list.Items(0), &b);
}

TEST(PointerList, IndexByRefReadsPositionsOrIds)
{
    OwnedList<Item> list;
    for (const char* id : {"first", "5", "first", "x y"})
        list.Add(std::make_unique<Item>(id));
    struct Case {
        const char* ref;
        int index;
    };
    // A number is a position counted from 1, so "4" gives index 3. Any other text is compared with
    // the ids, case included, and the first match wins: "first" gives 0 although index 2 has the
    // same id.
    const Case cases[] = {
        {"1", 0},  {"4", 3},      {"0", -1},  {"5", -1 /* even with an item of that id */},    {"-1", -1}, {"+2", 1},
        {"first", 0}, {"FIRST", -1}, {"x y", 3}, {"missing", -1}, {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.IndexByRef(c.ref), c.index) << '"' << c.ref << '"';
}

}  // namespace
}  // namespace zelmora
