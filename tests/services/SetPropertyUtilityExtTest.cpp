/*
 * Checks when `SetClass` assigns a field and reports a change, for shared and raw pointers alike.
 * The cases go from empty fields to set ones and then to two distinct objects with equal contents,
 * where the outcome depends on whether the pointed-to type has an == of its own.
 */
#include "services/SetPropertyUtilityExt.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Named {
    std::string name;
    // Makes two separate objects with the same name equal, which the twin case below relies on.
    bool operator==(const Named&) const = default;
};

struct Plain {
    int value = 0; // no ==: compared by identity
};

TEST(SetPropertyUtilityExt, BothEmptyIsNoChange)
{
    std::shared_ptr<Named> shared;
    EXPECT_FALSE(SetPropertyUtilityExt::SetClass(shared, std::shared_ptr<Named>{}));
    EXPECT_EQ(shared, nullptr);
    Named* raw = nullptr;
    EXPECT_FALSE(SetPropertyUtilityExt::SetClass(raw, static_cast<Named*>(nullptr)));
}

TEST(SetPropertyUtilityExt, AnEmptyFieldGivenAValueChanges)
{
    std::shared_ptr<Named> shared;
    const auto value = std::make_shared<Named>(Named{"disc"});
    EXPECT_TRUE(SetPropertyUtilityExt::SetClass(shared, value));
    EXPECT_EQ(shared, value);

    // Lives on the stack: the raw pointer field only refers to it and owns nothing.
    Named target{"ring"};
    Named* raw = nullptr;
    EXPECT_TRUE(SetPropertyUtilityExt::SetClass(raw, &target));
    EXPECT_EQ(raw, &target);

    // And the way back: a set field cleared is a change too.
    EXPECT_TRUE(SetPropertyUtilityExt::SetClass(shared, std::shared_ptr<Named>{}));
    EXPECT_EQ(shared, nullptr);
}

TEST(SetPropertyUtilityExt, EqualValuesLeaveTheFieldUntouched)
{
    const auto first = std::make_shared<Named>(Named{"knob"});
    const auto twin = std::make_shared<Named>(Named{"knob"});
    const auto other = std::make_shared<Named>(Named{"pad"});
    std::shared_ptr<Named> field = first;
    EXPECT_FALSE(SetPropertyUtilityExt::SetClass(field, first));
    EXPECT_FALSE(SetPropertyUtilityExt::SetClass(field, twin)) << "equal by the value's own ==";
    // Comparing shared pointers compares addresses, so this tells `first` from `twin` although
    // their names are equal.
    EXPECT_EQ(field, first) << "the field keeps the object it had";
    EXPECT_TRUE(SetPropertyUtilityExt::SetClass(field, other));
    EXPECT_EQ(field, other);

    // Without == of its own a value is only equal to itself.
    Plain a{1};
    Plain b{1};
    Plain* raw = &a;
    EXPECT_FALSE(SetPropertyUtilityExt::SetClass(raw, &a));
    // Both hold 1, yet the addresses differ and there is no == to ask, so the field moves to `b`.
    EXPECT_TRUE(SetPropertyUtilityExt::SetClass(raw, &b));
    EXPECT_EQ(raw, &b);
}

} // namespace
