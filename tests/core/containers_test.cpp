#include "core/array.h"
#include "core/buffer.h"
#include "core/fifo.h"
#include "core/flags.h"
#include "core/list.h"
#include "core/object_slot_table.h"
#include "core/page_allocator.h"
#include "core/records.h"
#include "core/string_list.h"
#include "core/string_map.h"
#include "support/core/printers.h"
#include "support/counting_allocator.h"

#include <deque>
#include <functional>
#include <random>

namespace {

/// Reports its destruction.
struct Probe : RObject {
    explicit Probe(std::function<void()> onDestroy) : OnDestroy(std::move(onDestroy)) {}
    ~Probe() override { OnDestroy(); }

    std::function<void()> OnDestroy;
};

std::unique_ptr<Probe> Logging(std::string& log, char name) {
    return std::make_unique<Probe>([&log, name] { log += name; });
}

TEST(Array, GrowsAndShrinksByPowersOfTwo) {
    const int32_t capacities[] = {0, 1, 2, 4, 4, 8, 8, 8, 8, 16};
    RStringList list{"kept"};
    while (list.GetCount() < 9) {
        list.Add(list[0]);
        EXPECT_EQ(list.GetCapacity(), capacities[list.GetCount()]);
    }
    while (!list.IsEmpty()) {
        EXPECT_EQ(list.TakeAt(0), "kept");
        EXPECT_EQ(list.GetCapacity(), capacities[list.GetCount()]);
    }
}

TEST(Array, RefusesABadIndex) {
    RArray<int> array{1, 2};
    for (int32_t index : {-1, 2}) {
        EXPECT_EQ(ThrownMessage([&] { array.RemoveAt(index); }), "Index out of range.");
        EXPECT_EQ(ThrownMessage([&] { array[index] = 0; }), "Index out of range.");
    }
    EXPECT_EQ(array, (RArray<int>{1, 2}));
}

TEST(Array, Rearranges) {
    RStringList list{"a", "b", "c"};
    EXPECT_EQ(list.InsertAt(-4, "0"), 0);
    EXPECT_EQ(list.InsertAt(99, "d"), 4);
    list.Move(1, 3);
    EXPECT_EQ(list.Join(""), "0bcad");
    list.Move(99, -1);
    EXPECT_EQ(list.Join(""), "d0bca");

    RStringList more = list;
    list.MoveAppend(more);
    EXPECT_EQ(more.GetCapacity(), 0);
    EXPECT_TRUE(list.Remove("b"));
    EXPECT_EQ(list.Join(","), "d,0,c,a,d,0,b,c,a");
}

TEST(PageAllocator, GivesEveryBufferPagesOfItsOwn) {
    constexpr uintptr_t kPage = RPageAllocator<float>::kPageSize;
    std::vector<RPageVector<float>> buffers;
    for (const size_t samples : {1, 164, 1024, 1025, 4096}) buffers.emplace_back(samples, 1.0f);
    // Grown past its pages, a buffer moves to new ones.
    buffers[1].resize(3000, 2.0f);
    std::vector<std::pair<uintptr_t, uintptr_t>> pages;
    for (const RPageVector<float>& buffer : buffers) {
        const auto begin = reinterpret_cast<uintptr_t>(buffer.data());
        EXPECT_EQ(begin % kPage, 0u);
        pages.emplace_back(begin / kPage, (begin + buffer.capacity() * sizeof(float) - 1) / kPage);
    }
    std::sort(pages.begin(), pages.end());
    for (size_t i = 1; i < pages.size(); ++i) EXPECT_GT(pages[i].first, pages[i - 1].second);
    EXPECT_EQ(buffers[1][163], 1.0f);
    EXPECT_EQ(buffers[1][2999], 2.0f);
}

TEST(PageAllocator, RefusesACountWhoseSizeOverflows) {
    RPageAllocator<double> allocator;
    EXPECT_THROW(static_cast<void>(allocator.allocate(allocator.max_size() + 1)), std::bad_array_new_length);
    EXPECT_EQ(RPageAllocator<double>::RoundUp(1), RPageAllocator<double>::kPageSize);
    EXPECT_EQ(RPageAllocator<double>::RoundUp(4097), 2 * RPageAllocator<double>::kPageSize);
}

TEST(Sort, AgreesWithTheStandardSort) {
    std::mt19937 random(1);
    for (int32_t count = 0; count < 200; ++count) {
        RArray<uint32_t> array;
        for (int32_t i = 0; i < count; ++i) array.Add(random() % (count % 2 ? 5 : 1000));
        RArray<uint32_t> expected = array;
        std::sort(expected.begin(), expected.end());
        array.Sort();
        ASSERT_EQ(array, expected);
    }
}

TEST(Sort, LeavesEqualElementsInAFixedOrder) {
    const auto sorted = [](const char* text) {
        RStringList list = RString(text).Split(u' ');
        list.Sort([](const RString& a, const RString& b) { return a[0] - b[0]; });
        return list.Join(" ");
    };
    EXPECT_EQ(sorted("b1 a1 b2 a2"), "a1 a2 b2 b1");
    EXPECT_EQ(sorted("b1 a1 c1 b2 a2 c2 b3 a3 c3 b4"), "a1 a3 a2 b2 b1 b3 b4 c3 c1 c2");
}

TEST(Sort, StaysInBoundsWithAnInconsistentOrder) {
    std::mt19937 random(1);
    RArray<int> array;
    for (int i = 0; i < 64; ++i) array.Add(i == 7);
    for (int i = 0; i < 200; ++i) array.Sort([&](int, int) { return static_cast<int>(random() % 3) - 1; });
    EXPECT_EQ(std::count(array.begin(), array.end(), 1), 1);
}

TEST(Search, ProbesTheLowerMiddle) {
    RArray<int> probed;
    const RArray<int> array{1, 3, 5, 7};
    EXPECT_EQ(array.FindSorted(7, [&](int item, int key) { return probed.Add(item) - key; }), 3);
    EXPECT_EQ(probed, (RArray<int>{3, 5, 7}));
    EXPECT_EQ(array.FindSorted(4), -1);
    EXPECT_EQ(RArray<double>{1e-51}.FindSorted(0.0), 0);
}

TEST(Search, FindsIntervals) {
    const RArray<double> edges{0, 10, 20, 30};
    const std::pair<double, int32_t> cases[] = {{-5, 0}, {0, 0}, {5, 0}, {10, 1}, {15, 1}, {20, 2}, {30, 2}, {35, 2}};
    for (const auto& [x, index] : cases) EXPECT_EQ(RFindInterval(edges, x), index) << x;
    EXPECT_EQ(RFindInterval(RArray<double>{1}, 1), -1);
}

// Pushes, pops and removals out of turn in any mix keep the order of a plain deque, across every compaction, and a
// list that keeps its length keeps its storage.
TEST(Fifo, AgreesWithADequeAndKeepsItsStorage) {
    std::mt19937 random(5);
    RFifo<int32_t> fifo;
    std::deque<int32_t> reference;
    for (int32_t step = 0; step < 20000; ++step) {
        const auto choice = random() % 16;
        if (choice < 8 || reference.empty()) {
            fifo.Push(step);
            reference.push_back(step);
        } else if (choice < 14) {
            ASSERT_EQ(fifo.GetFront(), reference.front());
            fifo.PopFront();
            reference.pop_front();
        } else if (choice < 15) {
            const auto index = static_cast<std::ptrdiff_t>(random() % reference.size());
            fifo.Erase(fifo.begin() + index);
            reference.erase(reference.begin() + index);
        } else {
            const int32_t odd = step % 2;
            fifo.EraseIf([odd](int32_t value) { return value % 2 == odd; });
            std::erase_if(reference, [odd](int32_t value) { return value % 2 == odd; });
        }
        ASSERT_EQ(fifo.GetCount(), reference.size());
        ASSERT_TRUE(std::equal(fifo.begin(), fifo.end(), reference.begin(), reference.end())) << "step " << step;
    }

    fifo.Clear();
    const auto cycle = [&fifo](int32_t from) {
        for (int32_t i = from; i < from + 1000; ++i) {
            fifo.PopFront();
            fifo.Push(i);
        }
    };
    for (int32_t i = 0; i < 100; ++i) fifo.Push(i);
    cycle(100);
    EXPECT_EQ(CountingAllocator::CountAllocations([&] { cycle(1100); }), 0);
    EXPECT_EQ(fifo.GetFront(), 2000);
    EXPECT_EQ(fifo[99], 2099);
}

TEST(List, OwnsItsItems) {
    std::string log;
    std::unique_ptr<RObject> taken;
    {
        RList<RObject> list;
        RList<RObject> other;
        for (char name : {'a', 'b', 'c'}) list.Add(Logging(log, name));
        other.Add(Logging(log, 'd'));
        list.AppendAll(other);
        taken = list.TakeAt(0);
        list.RemoveAt(1);
        EXPECT_FALSE(list.Remove(taken.get()));
        EXPECT_EQ(log, "c");
    }
    EXPECT_EQ(log, "cbd");
}

TEST(List, AnItemMayUseTheListWhileItIsDestroyed) {
    RList<Probe> list;
    for (int i = 0; i < 4; ++i) list.Emplace([&] { list.DeleteAll(); });
    list.RemoveAt(1);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(List, SortsAndClonesByValue) {
    RList<RString> list;
    for (const char* text : {"c", "A", "B"}) list.Emplace(text);
    list.Sort();
    EXPECT_EQ(list.InsertSorted(std::make_unique<RString>("b")), 1);
    const RList<RString> copy = list.Clone();
    list.DeleteAll();
    EXPECT_EQ(copy.FindSorted("C"_s), 3);
    EXPECT_EQ(*copy[2], "B");
}

TEST(StringMap, KeepsKeysSortedWithoutCaseAndAccents) {
    RStringMap<int> map;
    for (const char* key : {"c", "A", "B"}) map.Insert(key, 0);
    EXPECT_EQ(map.Insert("b", 1), 1);
    map.Set(u"Ç", 2);
    EXPECT_TRUE(map.Remove("a"));
    EXPECT_EQ(map.Find("a"), nullptr);

    RString all;
    for (const auto& [key, value] : map) all += RFormat("{0}{1}", key, value);
    EXPECT_EQ(all, "b1B0c2");
}

TEST(StringHashMap, FindsAllKeysAndDropsItsAttachment) {
    std::string log;
    RStringHashMap<int> map;
    map.Attach(Logging(log, 'a'));
    for (int i = 0; i < 300; ++i) map.Set(RFormat("key{0}", i % 200), i);
    EXPECT_TRUE(map.Remove("Key0"));
    EXPECT_EQ(map.GetCount(), 199);
    for (int i = 100; i < 300; ++i) {
        const int* value = map.Find(RFormat("KEY{0}", i % 200));
        EXPECT_EQ(value ? *value : 200, i);
    }
    map.Clear();
    EXPECT_FALSE(map.Contains("key1"));
    EXPECT_EQ(log, "a");
}

TEST(Shared, CopiesOnWriteAndNeverWritesSharedBorrowedBytes) {
    const char bytes[] = "abc";
    const auto first = RShared<RBuffer>::Create(RBuffer::Borrow(bytes, 3));
    auto second = first;
    EXPECT_EQ(first.GetReferenceCount(), 2);

    RBuffer& own = second.MakeUnique();
    own.GetData()[0] = 'x';
    EXPECT_EQ(first->View(), "abc");
    EXPECT_EQ(second->View(), "xbc");
    EXPECT_EQ(first.GetReferenceCount(), 1);
    EXPECT_EQ(&second.MakeUnique(), &own);
}

TEST(Buffer, ResizingCopiesBorrowedBytes) {
    RBuffer buffer = RBuffer::Borrow("abc", 3);
    buffer.Resize(2);
    buffer.Resize(3);
    EXPECT_EQ(buffer.View(), std::string_view("ab\0", 3));
    EXPECT_FALSE(buffer.IsBorrowed());
}

TEST(Owned, DeletesOnlyWhatItOwns) {
    std::string log;
    const auto borrowed = Logging(log, 'x');
    ROwnedSlot slot = Logging(log, 'a');
    slot = borrowed.get();
    slot.Reset();
    EXPECT_EQ(log, "a");
    { ROwnedSlotGroup group{Logging(log, 'b'), borrowed.get(), Logging(log, 'c')}; }
    EXPECT_EQ(log, "acb");
}

TEST(ObjectSlotTable, HoldsCollidingKeysUntilItIsFull) {
    std::string log;
    RObjectSlotTable<8> table;
    for (uint32_t i = 0; i < 8; ++i) EXPECT_TRUE(table.Set(8 * i + 5, Logging(log, static_cast<char>('0' + i))));
    EXPECT_FALSE(table.Set(RMakeTag("FULL"), Logging(log, 'f')));
    EXPECT_TRUE(table.Remove(13));
    EXPECT_EQ(table.Find(13), nullptr);
    EXPECT_NE(table.Find(61), nullptr);
    EXPECT_TRUE(table.Set(61, Logging(log, 'n')));
    EXPECT_EQ(log, "f17");
    table.Clear();
    EXPECT_EQ(log.size(), 10u);
}

enum class Side : uint8_t { Left = 1, Right = 2, Top = 128 };
R_FLAG_OPERATORS(Side)

TEST(Flags, TellAllFromAny) {
    RFlags<Side> sides = Side::Left | Side::Top;
    EXPECT_FALSE(sides.Has(Side::Left | Side::Right));
    EXPECT_TRUE(sides.HasAny(Side::Left | Side::Right));
    EXPECT_EQ(sides.Set(Side::Left, false).Toggle({Side::Top, Side::Right}).ToBits(), 2);
}

}  // namespace
