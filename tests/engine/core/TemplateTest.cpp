/*
 * Checks how JSON trees become live objects with components, how records map to and from JSON,
 * when references to destroyed objects turn empty, and which JSON texts and numbers are refused.
 * The tree tests build a Json value, parse it into a template, instantiate it through the
 * fixture's engine, and compare the Probe's fields and the logged errors with what they expect.
 * Trees name their components by string, so Probe is registered in the fixture's constructor,
 * before a test body runs. Destruction takes effect in a later frame, so tests run one after
 * destroying objects. The record and JSON tests need no engine.
 */
#include "engine/EngineFixture.h"

#include "engine/core/JsonRecord.h"
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// The defaults of hp, name and spot are neither zero nor empty, so a member that kept its default
// can be told from one that was cleared.
struct EnemyRecord {
    int id = 0;
    float hp = 100;
    std::string name = "nobody";
    std::vector<int> chances;
    Vec2 spot{1, 1};
};
// The listed names serve as the JSON keys. A member added to the struct has to be added here too
// if it is to be read and written.
JSON_RECORD(EnemyRecord, id, hp, name, chances, spot)

namespace {

/// A component with one field of each kind a game component reads from its template.
class Probe final : public Component {
public:
    // As in EnemyRecord, the defaults differ from zero, so a test can see whether a refused value
    // left the member alone.
    float speed = 1.5f;
    int order = 3; ///< like a sorting order
    std::string label = "none";
    Vec2 aim{0, 1};
    Ref<GameObject> target;
    Ref<Rigidbody> body;
    std::vector<Ref<GameObject>> parts;
    /// Records that hold references: a weapon's body and where it is held.
    struct Weapon {
        Ref<Rigidbody> body;
        Vec2 anchor;
    };
    std::vector<Weapon> weapons;

    // Empty until awake runs, then the speed as it stood at that moment. It shows both that awake
    // ran and whether the fields had been read by then.
    std::optional<float> speedAtAwake;

protected:
    // Each value is read into the member that already holds its default, so an absent key or a
    // refused value leaves that default in place.
    void readFields(const Fields& fields) override
    {
        fields.read("speed", speed);
        fields.read("order", order);
        fields.read("label", label);
        fields.read("aim", aim);
        fields.read("target", target);
        fields.read("body", body);
        fields.read("parts", parts);
        for (const Fields& entry : fields.list("weapons")) {
            // The weapon is appended before its fields are read, so an entry with a wrong field
            // still takes its place in the list. The reference holds only until the next
            // emplace_back, which may move the elements.
            Weapon& w = weapons.emplace_back();
            entry.read("body", w.body);
            entry.read("anchor", w.anchor);
        }
    }
    void awake() override { speedAtAwake = speed; }
};

class TemplateTest : public EngineFixture {
protected:
    // gtest builds a new fixture for each test, so the same name is added again whenever several
    // tests run in one process.
    TemplateTest() { ComponentRegistry::instance().add<Probe>("Probe"); }

    /// A fighter root with a Probe of the given fields, a torso with a body and an arm.
    static Json fighter(const Json& probeFields)
    {
        // A copy, so the caller's value stays as it was. It must be an object, because setting a
        // string key on an array or a number throws.
        Json probe = probeFields;
        probe["type"] = "Probe";
        // nlohmann turns a braced list into an object when each element is a pair that starts with
        // a string, so lists of components or children need one more pair of braces to become
        // arrays. Only the torso gets a Rigidbody: "torso/arm" is thus a path that finds an object
        // but no body.
        return {{"name", "Fighter"},
                {"tag", "AI"},
                {"components", {probe}},
                {"children",
                 {{{"name", "torso"},
                   {"position", {0, 1}},
                   {"components", {{{"type", "Rigidbody"}}}},
                   {"children", {{{"name", "arm"}, {"position", {0.5, 0}}}}}}}}};
    }
};

// Compares x and y only and ignores z. The tolerance allows for float rounding in world positions.
void expectNear(Vec3 actual, Vec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
}

// --- templates and fields ----------------------------------------------------------------------

TEST_F(TemplateTest, InstantiatedTreeHasItsObjectsAndFieldsBeforeAwake)
{
    // Paths start at the root, which also carries the Probe. The value for "body" is the path of
    // an object, and the reference takes that object's Rigidbody.
    const Json fields = {{"speed", 3},      {"label", "heavy"},
                         {"aim", {1, -1}},  {"target", "torso/arm"},
                         {"body", "torso"}, {"parts", {"torso", "torso/arm", "."}}};
    GameObject* root = engine.instantiate(*parse(fighter(fields)), {10, 0}, 0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Fighter");
    EXPECT_TRUE(root->compareTag("AI"));
    GameObject* torso = root->find("torso");
    GameObject* arm = root->find("torso/arm");
    ASSERT_TRUE(torso && arm);
    EXPECT_EQ(arm->parent(), torso);
    // World positions add up along the tree: the root is placed at (10, 0), the torso adds (0, 1)
    // and the arm (0.5, 0), which gives (10.5, 1).
    expectNear(root->position(), {10, 0});
    expectNear(torso->position(), {10, 1});
    expectNear(arm->position(), {10.5f, 1});

    const Probe* probe = root->getComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->speedAtAwake, 3.0f) << "fields are read before awake";
    EXPECT_EQ(probe->speed, 3.0f);
    EXPECT_EQ(probe->label, "heavy");
    EXPECT_EQ(probe->aim, (Vec2{1, -1}));
    EXPECT_EQ(probe->target, arm);
    EXPECT_EQ(probe->body, torso->body());
    // The list keeps the order of the JSON, and "." stands for the root itself.
    EXPECT_EQ(probe->parts, (std::vector<Ref<GameObject>>{torso, arm, root}));
    EXPECT_TRUE(errors().empty());
}

TEST_F(TemplateTest, AbsentFieldsKeepDefaultsAndWrongOnesAreLogged)
{
    // The initialisers repeat Probe's defaults, so a row names only what differs. Change them
    // together with Probe's, or rows that expect a default will fail.
    struct Case {
        Json fields;
        float speed = 1.5f;
        int order = 3;
        std::string label = "none";
        Vec2 aim{0, 1};
        const char* target = nullptr; ///< path of the expected target; nullptr: none
        std::vector<std::string> parts = {};
        bool body = false;
        const char* error = nullptr; ///< the field an error must name; nullptr: no error
    };
    // A whole number written as 7.0 fits an int while 2.5 does not, and 1e39 is past the largest
    // float, about 3.4e38. A null target counts as unset and logs nothing. In a list of references
    // a path that finds nothing is left out and logged, so three paths with one wrong give two
    // parts and one error.
    const std::vector<Case> cases = {
        {.fields = Json::object()},
        {.fields = {{"speed", 2.5}}, .speed = 2.5f},
        {.fields = {{"speed", "fast"}}, .error = "speed"},
        {.fields = {{"speed", 2}, {"label", 7}}, .speed = 2, .error = "label"},
        {.fields = {{"aim", "up"}}, .error = "aim"},
        // Numbers the member cannot hold: converting them would be undefined behaviour.
        {.fields = {{"order", 7.0}}, .order = 7},
        {.fields = {{"order", 1e30}}, .error = "order"},
        {.fields = {{"order", 2.5}}, .error = "order"},
        {.fields = {{"speed", 1e39}}, .error = "speed"},
        {.fields = {{"aim", {1, 1e39}}}, .error = "aim"},
        {.fields = {{"target", "torso"}}, .target = "torso"},
        {.fields = {{"target", "torso/leg"}}, .error = "target"},
        {.fields = {{"target", 5}}, .error = "target"},
        {.fields = {{"target", nullptr}}},
        {.fields = {{"body", "torso"}}, .body = true},
        {.fields = {{"body", "torso/arm"}}, .error = "body"},
        {.fields = {{"parts", "torso"}}, .error = "parts"},
        {.fields = {{"parts", {"torso", "nowhere", "torso/arm"}}},
         .parts = {"torso", "torso/arm"},
         .error = "parts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.dump());
        // The cases share one engine and one log. Without this the count below would include the
        // errors of earlier rows.
        log.lines.clear();
        GameObject* root = engine.instantiate(*parse(fighter(c.fields)));
        const Probe* probe = root->getComponent<Probe>();
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->speed, c.speed);
        EXPECT_EQ(probe->order, c.order);
        EXPECT_EQ(probe->label, c.label);
        EXPECT_EQ(probe->aim, c.aim);
        // Expected objects are looked up in the tree just built, since each row creates its own.
        EXPECT_EQ(probe->target.get(), c.target ? root->find(c.target) : nullptr);
        std::vector<GameObject*> parts;
        for (const auto& p : probe->parts) {
            parts.push_back(p.get());
        }
        std::vector<GameObject*> expectedParts;
        for (const std::string& path : c.parts) {
            expectedParts.push_back(root->find(path));
        }
        EXPECT_EQ(parts, expectedParts);
        EXPECT_EQ(static_cast<bool>(probe->body), c.body);
        if (c.error) {
            // This has to be an ASSERT: the next lines read errors()[0], which must exist.
            ASSERT_EQ(errors().size(), 1u);
            // The dot in front ties the match to a field's path, so the bare word elsewhere in the
            // message is not enough.
            EXPECT_NE(errors()[0].find(std::string(".") + c.error), std::string::npos) << errors()[0];
            EXPECT_NE(errors()[0].find("test"), std::string::npos) << "names the template: " << errors()[0];
        } else {
            EXPECT_EQ(errors(), std::vector<std::string>{});
        }
        // The tree goes away during the frame, not in destroy, so the frame has to run before the
        // next row.
        engine.destroy(root);
        engine.frame(FRAME);
    }
}

TEST_F(TemplateTest, ListsOfRecordsReadTheirOwnFields)
{
    // The second weapon names an object without a Rigidbody. The third leaves out its body, which
    // is no error, and gives text where a vector belongs. Three entries therefore yield two
    // errors.
    const Json fields = {{"weapons",
                          {{{"body", "torso"}, {"anchor", {0.5, 0}}},
                           {{"body", "torso/arm"}, {"anchor", {1, 1}}},
                           {{"anchor", "far"}}}}};
    GameObject* root = engine.instantiate(*parse(fighter(fields)));
    const Probe* probe = root->getComponent<Probe>();
    ASSERT_EQ(probe->weapons.size(), 3u);
    EXPECT_EQ(probe->weapons[0].body, root->find("torso")->body());
    EXPECT_EQ(probe->weapons[0].anchor, (Vec2{0.5f, 0}));
    EXPECT_FALSE(probe->weapons[1].body) << "the arm has no body";
    EXPECT_EQ(probe->weapons[1].anchor, (Vec2{1, 1}));
    // Weapon gives anchor no initialiser of its own, so a refused value leaves a plain Vec2{}.
    EXPECT_EQ(probe->weapons[2].anchor, Vec2{});
    ASSERT_EQ(errors().size(), 2u);
    // The message gives the entry's position in the list, counted from 0, as well as the field.
    EXPECT_NE(errors()[0].find("weapons[1].body"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[1].find("weapons[2].anchor"), std::string::npos) << errors()[1];

    log.lines.clear();
    // Text in place of the whole list is a single error for the field, with no entry to point at.
    engine.instantiate(*parse(fighter({{"weapons", "sword"}})));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("weapons"), std::string::npos) << errors()[0];
}

TEST_F(TemplateTest, UnknownComponentTypeIsLoggedAndTheRestLoads)
{
    const Json tree = {
        {"name", "Fighter"},
        {"components", {{{"type", "NoSuchThing"}, {"speed", 9}}, {{"type", "Probe"}, {"speed", 4}}}},
        {"children", {{{"name", "head"}, {"components", {{{"type", "Probe"}, {"target", ".."}}}}}}}};
    GameObject* root = engine.instantiate(*parse(tree));
    // One error is for the unknown type and one for the head's target. Neither stops the rest of
    // the tree from being built.
    ASSERT_EQ(errors().size(), 2u);
    EXPECT_NE(errors()[0].find("NoSuchThing"), std::string::npos) << errors()[0];
    EXPECT_NE(errors()[1].find("target"), std::string::npos) << "\"..\" names no object: " << errors()[1];
    ASSERT_NE(root->getComponent<Probe>(), nullptr);
    EXPECT_EQ(root->getComponent<Probe>()->speed, 4.0f);
    // The unknown component is skipped rather than replaced by a placeholder, and its speed of 9
    // does not reach the Probe beside it, which reads its own 4.
    EXPECT_EQ(root->components().size(), 1u);
    GameObject* head = root->find("head");
    ASSERT_NE(head, nullptr);
    ASSERT_NE(head->getComponent<Probe>(), nullptr);
    // Tests that the optional was set, whatever its value: awake ran on the head even though its
    // target was refused.
    EXPECT_TRUE(head->getComponent<Probe>()->speedAtAwake);
}

TEST_F(TemplateTest, MalformedTreeDoesNotParse)
{
    // These faults lie in the tree's structure, so parsing fails as a whole, unlike a wrong
    // component field, which is logged when the tree is instantiated. The last row puts the fault
    // in a child, to show that one bad node deep down refuses the entire tree.
    const std::vector<Json> trees = {
        Json::array({1, 2}),
        {{"name", "a"}, {"components", {{{"speed", 1}}}}},
        {{"name", "a"}, {"components", {{{"type", 3}}}}},
        {{"name", "a"}, {"children", {5}}},
        {{"name", "a"}, {"position", "here"}},
        {{"name", "a"}, {"children", {{{"name", "b"}, {"rotation", "left"}}}}},
    };
    for (const Json& json : trees) {
        SCOPED_TRACE(json.dump());
        std::string error;
        EXPECT_EQ(Template::parse(json, "broken", error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(TemplateTest, NodeDefaultsAndScale)
{
    // Scale may be one number for both axes, a pair, or an object with x and y. In each form z
    // stays 1, so 2 becomes (2, 2, 1). The root has no name, tag or scale and shows the defaults.
    const Json tree = {{"children",
                        {{{"name", "even"}, {"scale", 2}},
                         {{"name", "pair"}, {"scale", {3, 4}}},
                         {{"name", "named"}, {"scale", {{"x", 3}, {"y", 4}}}}}}};
    GameObject* root = engine.instantiate(*parse(tree));
    EXPECT_EQ(root->name(), "GameObject");
    EXPECT_EQ(root->tag(), "Untagged");
    EXPECT_TRUE(root->activeSelf());
    EXPECT_EQ(root->localScale(), (Vec3{1, 1, 1}));
    EXPECT_EQ(root->find("even")->localScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(root->find("pair")->localScale(), (Vec3{3, 4, 1}));
    EXPECT_EQ(root->find("named")->localScale(), (Vec3{3, 4, 1}));
}

// --- records -----------------------------------------------------------------------------------

// EnemyRecord and its mapping are at the top: a record is mapped at namespace scope.

TEST(RecordTest, RecordsMapByFieldNameAndAbsentMembersKeepDefaults)
{
    // An expected value of nullopt means that the text must be refused, either as broken JSON or
    // because a member has the wrong kind.
    struct Case {
        const char* text;
        std::optional<EnemyRecord> expected;
    };
    const std::vector<Case> cases = {
        {R"({"id": 3, "hp": 250.5, "name": "giant", "chances": [1, 2], "spot": [4, -2]})",
         EnemyRecord{3, 250.5f, "giant", {1, 2}, {4, -2}}},
        {R"({"spot": {"x": 7, "y": 8}, "name": "brute"})", EnemyRecord{0, 100, "brute", {}, {7, 8}}},
        {R"({"id": 2, "unknown": true})", EnemyRecord{2, 100, "nobody", {}, {1, 1}}},
        {R"({})", EnemyRecord{}},
        {R"({"hp": "lots"})", std::nullopt},
        {R"({"chances": 3})", std::nullopt},
        {R"({"id": 1,)", std::nullopt},
        {R"([1, 2])", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<EnemyRecord> got = parseRecord<EnemyRecord>(c.text, &error);
        // Stops the test on a mismatch, so c.expected can be dereferenced below whenever got holds
        // a record.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << error;
        if (!got) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_TRUE(error.empty());
        // Compared member by member, since EnemyRecord declares no equality. A member added to the
        // record needs a line here.
        EXPECT_EQ(got->id, c.expected->id);
        EXPECT_EQ(got->hp, c.expected->hp);
        EXPECT_EQ(got->name, c.expected->name);
        EXPECT_EQ(got->chances, c.expected->chances);
        EXPECT_EQ(got->spot, c.expected->spot);
    }
}

TEST(RecordTest, RecordsWriteBackByFieldName)
{
    const EnemyRecord record{5, 80, "archer", {3}, {0.5f, 2}};
    // The mapping at the top supplies this implicit conversion. Floats such as 0.5 and 2 are exact
    // in binary, so the trip through text can be compared with plain equality.
    const Json json = record;
    EXPECT_EQ(json["name"], "archer");
    const std::optional<EnemyRecord> back = parseRecord<EnemyRecord>(json.dump());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, 5);
    EXPECT_EQ(back->spot, (Vec2{0.5f, 2}));
}

// --- references --------------------------------------------------------------------------------

TEST_F(TemplateTest, RefsReportTheirTargetUntilDestructionTakesEffect)
{
    struct Case {
        const char* what;
        std::function<void(Engine&, GameObject& root, GameObject& part, Probe& probe)> destroy;
        // Tells whether the part itself goes too. Destroying a component leaves its object alive,
        // while destroying the parent takes the child along.
        bool partGone;
    };
    const std::vector<Case> cases = {
        {"the object", [](Engine& e, GameObject&, GameObject& part, Probe&) { e.destroy(&part); }, true},
        {"its parent", [](Engine& e, GameObject& root, GameObject&, Probe&) { e.destroy(&root); }, true},
        {"the component alone", [](Engine& e, GameObject&, GameObject&, Probe& probe) { e.destroy(&probe); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* root = engine.createObject("Fighter");
        GameObject* part = engine.createObject("head", root);
        Probe* probe = part->addComponent<Probe>();
        const Ref<GameObject> partRef = part;
        const Ref<GameObject> rootRef = root;
        const Ref<Probe> probeRef = probe;
        // A reference to a derived component converts to one of its base, and the copy has to turn
        // empty together with the original.
        const Ref<Component> componentRef = probeRef;

        EXPECT_TRUE(partRef == part);
        EXPECT_TRUE(componentRef == probe);
        EXPECT_FALSE(partRef == root);
        EXPECT_FALSE(partRef == nullptr);
        EXPECT_TRUE(partRef == Ref<GameObject>(part));
        EXPECT_EQ(partRef->name(), "head");
        EXPECT_EQ(&*componentRef, probe);

        c.destroy(engine, *root, *part, *probe);
        // destroy only requests the removal, so code that runs later in the same frame can still
        // follow its references.
        EXPECT_TRUE(partRef) << "destruction has not taken effect yet";
        EXPECT_TRUE(probeRef);

        engine.frame(FRAME);
        EXPECT_FALSE(probeRef);
        EXPECT_FALSE(componentRef);
        EXPECT_TRUE(componentRef == nullptr);
        EXPECT_EQ(componentRef.get(), nullptr);
        EXPECT_EQ(static_cast<bool>(partRef), !c.partGone);
        EXPECT_EQ(partRef == nullptr, c.partGone);
        // Once the object is gone, part is a dangling pointer, so it is used only in the case
        // where the object survives.
        if (!c.partGone) {
            EXPECT_TRUE(partRef == part);
            EXPECT_EQ(part->getComponent<Probe>(), nullptr);
        }
        // In the parent case the root has gone already and rootRef says so. Otherwise it is
        // destroyed here, so the next case starts without it.
        if (rootRef) {
            engine.destroy(rootRef.get());
            engine.frame(FRAME);
        }
        EXPECT_FALSE(rootRef);
    }
}

TEST_F(TemplateTest, RefToADestroyedObjectStaysEmptyWhenAnotherTakesItsPlace)
{
    std::vector<Ref<GameObject>> gone;
    // Creating and destroying objects in turn gives the engine the chance to reuse a place. An old
    // reference must not come back to life because a new object stands where its target did.
    for (int i = 0; i < 20; ++i) {
        GameObject* o = engine.createObject("effect");
        gone.push_back(o);
        engine.destroy(o);
        engine.frame(FRAME);
    }
    GameObject* live = engine.createObject("effect");
    for (const Ref<GameObject>& ref : gone) {
        EXPECT_FALSE(ref);
        EXPECT_FALSE(ref == live);
    }
    const Ref<GameObject> unset;
    EXPECT_TRUE(unset == nullptr);
    EXPECT_TRUE(gone.front() == unset) << "every empty reference reads alike";
}

} // namespace

namespace {

// Puts depth copies of open before a 0 and as many of close after it: nested(2, "[", "]") gives
// [[0]].
std::string nested(int depth, const std::string& open, const std::string& close)
{
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    text += "0";
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

TEST(JsonTest, NestingDeeperThanTheBoundOrNumbersBeyondADoubleAreRefusedWithAClearError)
{
    const std::string tooDeep = "nest deeper than " + std::to_string(MAX_JSON_DEPTH);
    struct Case {
        const char* name;
        std::string text;
        std::string why; ///< part of the error; empty: the text parses
    };
    // The first two rows sit on either side of the bound: exactly MAX_JSON_DEPTH levels parse and
    // one more is refused. 1e400 is past the largest double, about 1.8e308.
    const Case cases[] = {
        {"arrays at the bound", nested(MAX_JSON_DEPTH, "[", "]"), ""},
        {"arrays past the bound", nested(MAX_JSON_DEPTH + 1, "[", "]"), tooDeep},
        {"objects past the bound", nested(MAX_JSON_DEPTH + 1, R"({"a":)", "}"), tooDeep},
        {"half a million levels", nested(500000, R"({"children":[)", "]}"), tooDeep},
        {"a number beyond a double", R"({"scale": 1e400})", "overflow"},
        {"not JSON", R"({"scale": )", "parse error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<Json> json = parseJson(c.text, error);
        EXPECT_EQ(json.has_value(), c.why.empty()) << error;
        // For a row that parses, why is empty and find returns 0, so there the check on has_value
        // above decides.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

// Texts from outside (the start-up document, the store) may hold any bytes: every JSON the game
// writes replaces what is not UTF-8 with U+FFFD and keeps the rest exactly; nlohmann's own dump
// would throw.
TEST(JsonTest, TextsThatAreNotUtf8AreWrittenReplacedNotThrown)
{
    const std::string R = "\xEF\xBF\xBD"; // U+FFFD
    struct Case {
        const char* name;
        std::string text;
        std::string written;
    };
    // The start of a valid sequence that breaks off is replaced as a whole: F0 9F A5 becomes one
    // U+FFFD. Bytes that cannot begin or continue a sequence are replaced singly: C0 is never
    // valid and AF cannot stand alone, which makes two, and A0 may not follow ED, which makes
    // three.
    const Case cases[] = {
        {"plain", "key-123", "key-123"},
        {"UTF-8", "K\xC3\xA4mpfer \xF0\x9F\xA5\x8A", "K\xC3\xA4mpfer \xF0\x9F\xA5\x8A"},
        {"two stray bytes", "\xFF\xFE", R + R},
        {"cut short", "ok\xC3", "ok" + R},
        {"cut short in four", "a\xF0\x9F\xA5", "a" + R},
        {"overlong", "\xC0\xAF", R + R},
        {"a surrogate", "\xED\xA0\x80", R + R + R},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the text in a value, a key and an array element, since each of them has to be
        // replaced on writing.
        const Json figures{{"appKey", c.text}, {c.text, Json::array({c.text})}};
        std::string error;
        // nlohmann's parser refuses bytes that are not UTF-8, so reading the text back also shows
        // that the output was valid.
        const std::optional<Json> back = parseJson(dumpJson(figures, 2), error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ((*back)["appKey"], c.written);
        EXPECT_EQ((*back)[c.written], Json::array({c.written}));

        // Records have a writer of their own, dumpRecord, which must replace the same bytes.
        EnemyRecord record;
        record.name = c.text;
        const std::optional<EnemyRecord> read = parseRecord<EnemyRecord>(dumpRecord(record), &error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->name, c.written);
    }
}

TEST(JsonTest, NumbersAreConvertedOnlyWhenTheTargetHoldsThem)
{
    // Each helper starts from a value that no check expects, so a read that quietly did nothing
    // would show up.
    const auto asInt = [](const Json& j) {
        int v = -7;
        readValue(j, v);
        return v;
    };
    const auto asBits = [](const Json& j) {
        std::uint16_t v = 7;
        readValue(j, v);
        return v;
    };
    const auto asFloat = [](const Json& j) {
        float v = -7;
        readValue(j, v);
        return v;
    };
    EXPECT_EQ(asInt(3), 3);
    EXPECT_EQ(asInt(3.0), 3);
    // Written as a subtraction because 2147483648 does not fit an int, so its negated literal
    // would have a wider type.
    EXPECT_EQ(asInt(-2147483648LL), -2147483647 - 1);
    EXPECT_EQ(asBits(65535), 65535);
    EXPECT_EQ(asFloat(1e38), 1e38f);
    // 2147483648 is one past the largest int. 18446744073709551615 has all 64 bits set, and
    // cutting it down to an int would give -1. Text is not converted even when it spells a number.
    for (const Json& bad :
         {Json(1e30), Json(-1e30), Json(3.5), Json(2147483648LL), Json(18446744073709551615ULL),
          Json(std::numeric_limits<double>::infinity()), Json("3")}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(asInt(bad), Json::exception);
    }
    // A plain cast would wrap -1 to 65535 and 65536 to 0, both of which look like proper values.
    for (const Json& bad : {Json(-1), Json(65536), Json(1e30)}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(asBits(bad), Json::exception);
    }
    // NaN compares false with every bound, so a check that only asks whether a number is too large
    // would let it through. A bool does not count as a number.
    for (const Json& bad :
         {Json(1e39), Json(-1e39), Json(std::numeric_limits<double>::quiet_NaN()), Json(true)}) {
        SCOPED_TRACE(bad.dump());
        EXPECT_THROW(asFloat(bad), Json::exception);
    }
}

} // namespace
