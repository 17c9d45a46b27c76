// The table of a display object's scalar attributes against the object
// itself: where an entry could name the wrong field, getter, setter or key
// without a save, a dump or emitted source showing it.
#include "glpolygon.h"
#include "scalar_attributes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// A value of the attribute other than its default, in its own range.
double OtherValue(const ScalarAttribute& attribute)
{
    const double value = DefaultValue(attribute);
    switch (attribute.textForm) {
    case TextForm::Boolean: return value != 0 ? 0 : 1;
    case TextForm::Name:
        for (AttributeNames name = attribute.names; name->name; ++name)
            if (name->value != value)
                return name->value;
        break;
    case TextForm::Integer: return value - 1;
    case TextForm::Real: return value + 0.5;
    }
    ADD_FAILURE() << attribute.key << " has one value only";
    return value;
}

// The value as the attribute text writes it.
std::string Text(const ScalarAttribute& attribute, double value)
{
    if (attribute.textForm == TextForm::Name)
        return AttributeNameOf(attribute.names, static_cast<int>(value));
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

TEST(ScalarAttributes, EachEntryReachesItsOwnAttributeThroughEveryPath)
{
    std::set<std::string> keys;
    std::set<int> callKeys;
    for (const ScalarAttribute* attribute : kScalarAttributes) {
        const char* key = attribute->key;
        EXPECT_TRUE(keys.insert(key).second) << key;
        EXPECT_TRUE(callKeys.insert(attribute->callKey).second) << key;
        EXPECT_EQ(ScalarAttributeOfKey(key), attribute);
        EXPECT_EQ(ScalarAttributeOfCall(attribute->callKey), attribute);

        GLPolygon fresh;
        EXPECT_EQ(attribute->get(fresh), DefaultValue(*attribute)) << key << ": the getter and the field";

        const double other = OtherValue(*attribute);
        GLPolygon called, read, copied, set;
        if (attribute->callForm == CallForm::Real)
            called.Set(attribute->callKey, other, 0);
        else
            called.Set(attribute->callKey, static_cast<int>(other), 0);
        read.SetResource(key, Text(*attribute, other).c_str());
        attribute->set(set, other);
        copied.CopyAttributes(&set);
        EXPECT_EQ(attribute->get(called), other) << key << ": the attribute call";
        EXPECT_EQ(attribute->get(read), other) << key << ": the attribute text";
        EXPECT_EQ(attribute->get(set), other) << key << ": the setter";
        EXPECT_EQ(attribute->get(copied), attribute->copied ? other : DefaultValue(*attribute)) << key << ": the copy";
        for (const ScalarAttribute* otherAttribute : kScalarAttributes) {
            if (otherAttribute != attribute) {
                EXPECT_EQ(otherAttribute->get(set), DefaultValue(*otherAttribute))
                    << key << " sets " << otherAttribute->key;
            }
        }
    }
    EXPECT_EQ(keys.size(), static_cast<size_t>(kScalarAttributeCount));
}
