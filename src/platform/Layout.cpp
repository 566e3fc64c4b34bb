/*
 * Turns JSON layout files into Node trees. Document parses a file on first use and keeps the
 * result in cache_. Instantiate copies the root out of that document, has ExpandIncludes splice in
 * the roots of other layouts, and passes the result to BuildNode, which recurses through the
 * children. InstantiateTemplate builds straight from the cached document. A file that cannot be
 * loaded gives null with a reason, and both methods turn an exception from BuildNode into the
 * same.
 */
#include "platform/Layout.h"

#include <stdexcept>

#include "platform/JsonInput.h"
#include "platform/ScrollRect.h"

namespace bv {

namespace {

Vec2 ReadVec(const nlohmann::json& v, Vec2 fallback) {
    // One number serves both axes, so a scale of 2 reads as {2, 2}.
    if (v.is_number()) return {v.get<float>(), v.get<float>()};
    if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number())
        return {v[0].get<float>(), v[1].get<float>()};
    return fallback;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

TextAlign ReadAlign(const std::string& a) {
    if (a == "left") return TextAlign::Left;
    if (a == "right") return TextAlign::Right;
    return TextAlign::Center;
}

}  // namespace

// Array entries are taken as floats unchanged, with alpha 1 when there are three; strings must be
// "#rrggbb" or "#rrggbbaa". Other shapes give the fallback, but a string inside the array makes
// get<float> throw.
Color LayoutLibrary::ParseColor(const nlohmann::json& value, Color fallback) {
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        Color c{value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), 1};
        if (value.size() == 4) c.a = value[3].get<float>();
        return c;
    }
    if (!value.is_string()) return fallback;
    std::string s = value.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return fallback;
    if (s[0] != '#') return fallback;
    float ch[4] = {1, 1, 1, 1};
    // Pair i sits at characters 1 + 2i and 2 + 2i. Seven characters stop at i = 2 and leave alpha
    // at 1; nine reach i = 3. In "#ff8000" pair 1 is "80", 8 * 16 + 0 = 128, so green is 128 /
    // 255, about 0.502.
    for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
        int hi = HexDigit(s[1 + i * 2]), lo = HexDigit(s[2 + i * 2]);
        if (hi < 0 || lo < 0) return fallback;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

// An absent key takes its default, while a present one of the wrong type, such as a number for
// "name", makes value() throw. The throw unwinds the whole recursion, and the unique_ptrs free the
// nodes built so far.
std::unique_ptr<Node> LayoutLibrary::BuildNode(const nlohmann::json& d) {
    if (!d.is_object()) throw std::runtime_error("a node must be a JSON object");
    auto n = std::make_unique<Node>(d.value("name", std::string{}));
    if (d.contains("pos")) n->SetLocalPosition(ReadVec(d["pos"], {}));
    n->z = d.value("z", 0.0f);
    if (d.contains("scale")) n->SetLocalScale(ReadVec(d["scale"], {1, 1}));
    n->rotation = d.value("rot", 0.0f);
    if (d.contains("size")) n->size = ReadVec(d["size"], {});
    if (d.contains("color")) n->color = ParseColor(d["color"]);
    n->alpha = d.value("alpha", 1.0f);
    n->SetActive(d.value("active", true));
    n->raycastTarget = d.value("input", false);
    n->tag = d.value("tag", std::string{});
    n->style = d.value("style", std::string{});
    if (auto it = d.find("image"); it != d.end()) {
        ImagePart img;
        img.sprite = it->value("sprite", std::string{});
        img.fill = it->value("fill", 1.0f);
        img.nativeSize = it->value("native", false);
        n->image = img;
    }
    if (auto it = d.find("text"); it != d.end()) {
        TextPart t;
        t.text = it->value("text", std::string{});
        t.term = it->value("term", std::string{});
        t.size = it->value("size", 0.4f);
        if (it->contains("color")) t.color = ParseColor((*it)["color"], t.color);
        t.align = ReadAlign(it->value("align", std::string("center")));
        t.bold = it->value("bold", false);
        n->text = t;
    }
    if (auto it = d.find("button"); it != d.end()) {
        ButtonPart b;
        b.interactable = it->value("interactable", true);
        n->button = b;
        // Replaces the value set above: only the default changes to true, so an explicit "input":
        // false still keeps the pointer off the button.
        n->raycastTarget = d.value("input", true);
    }
    if (auto it = d.find("drop"); it != d.end()) n->dropTarget = DropTargetPart{it->value("enabled", true)};
    if (auto it = d.find("scroll"); it != d.end()) {
        ScrollPart part;
        // Read before the position, whose default depends on it.
        part.vertical = it->value("vertical", true);
        // A list starts at its beginning: the top, or the left.
        part.normalizedPosition = it->value("position", part.vertical ? 1.0f : 0.0f);
        n->scroll = part;
        // The whole viewport takes the finger, also where no button of the content lies.
        n->raycastTarget = d.value("input", true);
        n->AddComponent<ScrollRect>().snapToPages = it->value("snap", false);
    }
    if (auto it = d.find("field"); it != d.end()) {
        InputFieldPart f;
        f.value = it->value("value", std::string{});
        n->inputField = f;
        // Unlike a button or a scroll view, a field takes the pointer whatever "input" says.
        n->raycastTarget = true;
    }
    if (d.contains("animator")) n->animator = AnimatorPart{};
    if (auto it = d.find("points"); it != d.end() && it->is_array())
        for (auto& p : *it) n->points.push_back(ReadVec(p, {}));
    if (auto it = d.find("children"); it != d.end() && it->is_array())
        for (auto& c : *it) n->AddChild(BuildNode(c));
    return n;
}

// The returned pointer aims into cache_. Adding entries to a std::map does not move the others, so
// it survives further Document calls, but not ReleaseCached. Failures are not cached: the next
// call reads the file again.
const nlohmann::json* LayoutLibrary::Document(const std::string& layoutName, std::string* error) {
    auto it = cache_.find(layoutName);
    if (it != cache_.end()) return &it->second;
    std::string path = "layouts/" + layoutName + ".json";
    auto text = assets_.ReadText(path);
    if (!text) {
        if (error) *error = "layout file " + path + " is missing or unreadable";
        return nullptr;
    }
    JsonInputError why;
    auto doc = ParseJsonInput(*text, &why);
    if (!doc || !doc->is_object()) {
        if (error) *error = "layout file " + path + " " + (doc ? "is not a JSON object" : why.Describe());
        return nullptr;
    }
    return &cache_.emplace(layoutName, std::move(*doc)).first->second;
}

// depth grows with each include followed and each level of children, so the limit of 16 holds for
// their sum: an include three levels down is at 3 and its replacement at 4. A root that includes
// itself is stopped on reaching 17. A failure can leave the node partly expanded.
bool LayoutLibrary::ExpandIncludes(nlohmann::json& node, int depth, std::string* error) {
    // Left for BuildNode, which refuses a non-object with its own message.
    if (!node.is_object()) return true;
    if (depth > 16) {
        if (error) *error = "layout includes nest too deep (a cycle?)";
        return false;
    }
    if (auto inc = node.find("include"); inc != node.end() && inc->is_string()) {
        std::string other = inc->get<std::string>();
        const auto* doc = Document(other, error);
        if (!doc) return false;
        if (!doc->contains("root")) {
            if (error) *error = "layout file layouts/" + other + ".json has no root node";
            return false;
        }
        nlohmann::json merged = (*doc)["root"];
        // Keys replace whole values: a "children" list on the including node takes the place of
        // the included one and is not appended to it.
        for (auto it = node.begin(); it != node.end(); ++it)
            if (it.key() != "include") merged[it.key()] = it.value();
        node = std::move(merged);
        // The included root may itself be an include, and its children have not been walked yet,
        // so the merged node goes through again.
        return ExpandIncludes(node, depth + 1, error);
    }
    if (auto ch = node.find("children"); ch != node.end() && ch->is_array())
        for (auto& c : *ch)
            if (!ExpandIncludes(c, depth + 1, error)) return false;
    return true;
}

std::unique_ptr<Node> LayoutLibrary::Instantiate(const std::string& layoutName, std::string* error) {
    const auto* doc = Document(layoutName, error);
    if (!doc) return nullptr;
    auto root = doc->find("root");
    if (root == doc->end()) {
        if (error) *error = "layout file layouts/" + layoutName + ".json has no root node";
        return nullptr;
    }
    // Expansion rewrites nodes in place, so it works on a copy and the cached document keeps its
    // include keys.
    nlohmann::json expanded = *root;
    if (!ExpandIncludes(expanded, 0, error)) return nullptr;
    try {
        return BuildNode(expanded);
    } catch (const std::exception& e) {
        if (error) *error = "layout file layouts/" + layoutName + ".json: " + e.what();
        return nullptr;
    }
}

std::unique_ptr<Node> LayoutLibrary::InstantiateTemplate(const std::string& layoutName,
                                                         const std::string& templateName,
                                                         std::string* error) {
    const auto* doc = Document(layoutName, error);
    if (!doc) return nullptr;
    auto t = doc->find("templates");
    if (t == doc->end() || !t->contains(templateName)) {
        if (error) *error = "layout file layouts/" + layoutName + ".json has no template " + templateName;
        return nullptr;
    }
    try {
        return BuildNode((*t)[templateName]);
    } catch (const std::exception& e) {
        if (error) *error = "layout file layouts/" + layoutName + ".json: " + e.what();
        return nullptr;
    }
}

}  // namespace bv
