/*
 * Sample records for the asset tests, covering numbers, text, vectors, colours, enums, nested
 * records and lists. Each record has a Fields template that hands a visitor the name and a
 * reference for each member, so one list of fields can serve both reading and writing. The member
 * initialisers are the defaults that remain when a field is missing or refused, and tests compare
 * against them.
 */
#pragma once
#include "engine/core/Color.h"
#include "engine/core/Vector.h"

#include <string>
#include <vector>

enum class Flavour
{
    PLAIN,
    SOUR,
    SWEET,
};
// Picked by overload on the enum's type; the argument's value is unused. It must grow with the
// enum: at 3, the values 0 to 2 are accepted and a fourth enumerator would be refused.
constexpr int JsonEnumCount(Flavour) { return 3; }

// No count declared: any integer is taken.
enum class Tier
{
    LOW,
    HIGH,
};

struct Wave
{
    float m_Speed = 1.0f;
    int m_Count = 1;
    template <class V>
    void Fields(V& _V)
    {
        _V("m_Speed", m_Speed);
        _V("m_Count", m_Count);
    }
    bool operator==(const Wave&) const = default;
};

// Every field type the records support.
struct Everything
{
    int m_Int = 7;
    float m_Float = 0.5f;
    bool m_Bool = false;
    std::string m_String = "default";
    Vector2 m_Vector2{1, 2};
    Vector3 m_Vector3{1, 2, 3};
    Color m_Color = Color::white();
    Flavour m_Flavour = Flavour::PLAIN;
    Tier m_Tier = Tier::LOW;
    std::vector<int> m_Ints{1, 2};
    std::vector<std::string> m_Names;
    Wave m_Wave;
    std::vector<Wave> m_Waves;

    template <class V>
    void Fields(V& _V)
    {
        _V("m_Int", m_Int);
        _V("m_Float", m_Float);
        _V("m_Bool", m_Bool);
        _V("m_String", m_String);
        _V("m_Vector2", m_Vector2);
        _V("m_Vector3", m_Vector3);
        _V("m_Color", m_Color);
        _V("m_Flavour", m_Flavour);
        _V("m_Tier", m_Tier);
        _V("m_Ints", m_Ints);
        _V("m_Names", m_Names);
        _V("m_Wave", m_Wave);
        _V("m_Waves", m_Waves);
    }
    bool operator==(const Everything&) const = default;
};

enum class ItemCategory
{
    HAIRCUTS,
    HAIR_COLORS,
    VEST_COLORS,
    EMBLEMS,
};
constexpr int JsonEnumCount(ItemCategory) { return 4; }

struct ItemRecord
{
    ItemCategory m_Category = ItemCategory::HAIRCUTS;
    int m_Order = 0;
    int m_Price = 0;
    std::string m_Title;
    template <class V>
    void Fields(V& _V)
    {
        _V("m_Category", m_Category);
        _V("m_Order", m_Order);
        _V("m_Price", m_Price);
        _V("m_Title", m_Title);
    }
};
