// The engine's pool hands out separate, aligned blocks that hold their whole size, from any
// thread; asking a component for a type gives what dynamic_cast gives, however many types ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object_pool.h"

namespace {

struct Block {
    unsigned char* bytes;
    std::size_t size;
    unsigned char fill;
};

// Takes `count` blocks of each size, fills each with its own byte, checks none was overwritten
// by another and that each is aligned like operator new, then hands them all back.
void TakeFillCheckReturn(const std::vector<std::size_t>& sizes, int count, unsigned char salt) {
    std::vector<Block> blocks;
    for (int round = 0; round < count; ++round) {
        for (std::size_t size : sizes) {
            auto* bytes = static_cast<unsigned char*>(engine::ObjectPool::Allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % alignof(std::max_align_t), 0u) << size;
            const auto fill = static_cast<unsigned char>(salt + blocks.size());
            std::memset(bytes, fill, size);
            blocks.push_back({bytes, size, fill});
        }
    }
    for (const Block& b : blocks) {
        for (std::size_t i = 0; i < b.size; ++i)
            ASSERT_EQ(b.bytes[i], b.fill) << "block of " << b.size << " bytes, byte " << i;
    }
    for (const Block& b : blocks)
        engine::ObjectPool::Free(b.bytes, b.size);
}

TEST(ObjectPoolTest, LiveBlocksAreAlignedAndSeparateAtEverySize) {
    const std::vector<std::size_t> sizes = {1,
                                            15,
                                            16,
                                            17,
                                            48,
                                            100,
                                            513,
                                            engine::ObjectPool::kLargestPooled,
                                            engine::ObjectPool::kLargestPooled + 1,
                                            4096};
    TakeFillCheckReturn(sizes, 40, 1);
    TakeFillCheckReturn(sizes, 40, 7);  // the freed blocks again
}

TEST(ObjectPoolTest, ThreadsTakingAndReturningAtOnceKeepTheirBlocksApart) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                TakeFillCheckReturn({24, 64, 200}, 8, static_cast<unsigned char>(t * 50));
        });
    }
    for (std::thread& t : threads)
        t.join();
}

// Blocks taken on one thread and handed back on another serve the second one from then on, and
// still never overlap what either thread holds.
TEST(ObjectPoolTest, BlocksHandedBackOnAnotherThreadServeThatThread) {
    constexpr std::size_t kSize = 40;
    constexpr int kCount = 200;
    std::vector<void*> taken;
    std::thread producer([&] {
        for (int i = 0; i < kCount; ++i)
            taken.push_back(engine::ObjectPool::Allocate(kSize));
    });
    producer.join();
    std::thread consumer([&] {
        for (void* block : taken)
            engine::ObjectPool::Free(block, kSize);
        std::vector<void*> again;
        for (int i = 0; i < kCount; ++i)
            again.push_back(engine::ObjectPool::Allocate(kSize));
        std::vector<void*> sorted = again;
        std::sort(sorted.begin(), sorted.end());
        std::vector<void*> before = taken;
        std::sort(before.begin(), before.end());
#if !defined(__SANITIZE_ADDRESS__)  // there every block comes from the heap
        EXPECT_EQ(sorted, before) << "the blocks handed back are the ones handed out again";
#endif
        TakeFillCheckReturn({kSize}, 50, 3);  // fresh ones alongside them stay apart
        for (void* block : again)
            engine::ObjectPool::Free(block, kSize);
    });
    consumer.join();
}

struct Base : engine::Component {};
struct Other {
    virtual ~Other() = default;
    int mark = 7;
};
template <int N>
struct Plain : engine::Component {};
template <int N>
struct Derived : Base {};
template <int N>
struct Both final : Base, Other {};

// Objects of kEach types of every kind: more types than the memo holds, so types share its sets.
template <std::size_t... N>
std::vector<std::unique_ptr<engine::Component>> MakeMany(std::index_sequence<N...>) {
    std::vector<std::unique_ptr<engine::Component>> out;
    (out.push_back(std::make_unique<Plain<static_cast<int>(N)>>()), ...);
    (out.push_back(std::make_unique<Derived<static_cast<int>(N)>>()), ...);
    out.push_back(std::make_unique<Both<0>>());
    out.push_back(std::make_unique<Both<1>>());
    return out;
}

TEST(ComponentAsTest, AnswersAsDynamicCastDoesForMoreTypesThanItRemembers) {
    constexpr std::size_t kEach = 48;
    const auto owned = MakeMany(std::make_index_sequence<kEach>());
    std::vector<engine::Component*> all;
    for (const auto& c : owned)
        all.push_back(c.get());
    Both<1>& b1 = static_cast<Both<1>&>(*owned.back());
    for (int pass = 0; pass < 3; ++pass) {
        for (engine::Component* c : all) {
            EXPECT_EQ(engine::ComponentAs<Base>(c), dynamic_cast<Base*>(c));
            EXPECT_EQ(engine::ComponentAs<Other>(c), dynamic_cast<Other*>(c));
            EXPECT_EQ(engine::ComponentAs<const Other>(static_cast<const engine::Component*>(c)),
                      dynamic_cast<const Other*>(c));
            EXPECT_EQ(engine::ComponentAs<Both<1>>(c), dynamic_cast<Both<1>*>(c));
        }
    }
    // Two types taking turns: whichever set they share, each answer is found again.
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        for (engine::Component* c : {all[i], all[i + 1], all[i], all[i + 1], all[i]})
            EXPECT_EQ(engine::ComponentAs<Base>(c), dynamic_cast<Base*>(c));
    }
    ASSERT_NE(engine::ComponentAs<Other>(&b1), nullptr);
    EXPECT_EQ(engine::ComponentAs<Other>(&b1)->mark, 7);  // a base beside Component: its own offset
    EXPECT_EQ(engine::ComponentAs<Base>(static_cast<engine::Component*>(nullptr)), nullptr);
}

}  // namespace
