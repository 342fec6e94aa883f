// Asset kinds of the renderer: textures (.png, .jpg, .tga), meshes (.obj), materials (JSON "kind":
// "material").
#include <fstream>
#include <sstream>

#include "platform/engine/AssetStore.h"
#include "platform/engine/JsonTraits.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Texture.h"

namespace engine {

namespace {

// The name is the last part of the asset path, extension kept: "cars/red.png" gives "red.png", and
// a path without a slash is used whole. An image that can't be loaded gives null, with no message
// from here.
std::shared_ptr<Asset> LoadTexture(const std::string& path, const std::string& file) {
    Image image;
    if (!Image::LoadFile(file, image)) return nullptr;
    auto t = std::make_shared<Texture2D>(std::move(image));
    const size_t slash = path.find_last_of('/');
    t->name = slash == std::string::npos ? path : path.substr(slash + 1);
    return t;
}

std::shared_ptr<Asset> LoadObj(const std::string& path, const std::string& file) {
    // Binary mode passes the file's bytes on unchanged, line ends included.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Mesh \"" + path + "\": cannot read " + file);
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Mesh::FromObj(text.str(), path);
}

// With three numbers alpha becomes 1, whatever c held before. A refused list can leave c half
// written: [1, 0.5, "x"] has already changed red and green, so callers must drop the colour on
// false.
bool ReadColor(const Json& j, Color& c) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[static_cast<int>(i)] = j[i].get<float>();
    }
    if (j.size() == 3) c.a = 1.0f;
    return true;
}

bool ReadVec2(const Json& j, Vec2& v) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    v = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

// Fills the material key by key and gives up with a logged reason at the first malformed setting,
// so a half-filled material is not handed out. Textures are the exception: one that can't be
// loaded is logged and left null, and the material still loads.
std::shared_ptr<Asset> LoadMaterial(const std::string& path, const Json& data, const std::string& file) {
    auto fail = [&](const std::string& why) {
        Log::Error("Material \"" + path + "\" (" + file + "): " + why);
        return nullptr;
    };
    // Both types are checked up front because value() below throws when a key is present with a
    // type it can't convert.
    if (data.contains("shader") && !data["shader"].is_string()) return fail("\"shader\" must be a string");
    if (data.contains("name") && !data["name"].is_string()) return fail("\"name\" must be a string");
    const std::string shaderName = data.value("shader", std::string("Kestrel/Lit"));
    auto m = std::make_shared<Material>(Shader::Find(shaderName));
    const size_t slash = path.find_last_of('/');
    m->name = data.value("name", slash == std::string::npos ? path : path.substr(slash + 1));
    if (data.contains("color") && !ReadColor(data["color"], m->color))
        return fail("\"color\" must be 3 or 4 numbers");
    if (data.contains("mainTextureScale") && !ReadVec2(data["mainTextureScale"], m->mainTextureScale))
        return fail("\"mainTextureScale\" must be 2 numbers");
    if (data.contains("mainTextureOffset") && !ReadVec2(data["mainTextureOffset"], m->mainTextureOffset))
        return fail("\"mainTextureOffset\" must be 2 numbers");
    if (data.contains("renderQueue")) {
        // A number written with a decimal point, such as 3000.0, is refused too, since JSON keeps
        // it as a float.
        if (!data["renderQueue"].is_number_integer() ||
            !detail::ReadWhole(data["renderQueue"], m->renderQueue))
            return fail("\"renderQueue\" must be a whole number");
    }
    // A value that isn't a string gives null without a message; only a failed load is logged.
    auto texture = [&](const Json& j, const std::string& what) -> std::shared_ptr<Texture> {
        if (!j.is_string()) return nullptr;
        auto t = AssetStore::Load<Texture>(j.get<std::string>());
        if (!t)
            Log::Error("Material \"" + path + "\": texture " + what + " \"" + j.get<std::string>() +
                       "\" is missing; left empty");
        return t;
    };
    if (data.contains("mainTexture")) m->mainTexture = texture(data["mainTexture"], "mainTexture");
    if (data.contains("floats")) {
        if (!data["floats"].is_object()) return fail("\"floats\" must be an object");
        for (auto it = data["floats"].begin(); it != data["floats"].end(); ++it) {
            if (!it.value().is_number()) return fail("float \"" + it.key() + "\" must be a number");
            m->SetFloat(it.key(), it.value().get<float>());
        }
    }
    if (data.contains("colors")) {
        if (!data["colors"].is_object()) return fail("\"colors\" must be an object");
        for (auto it = data["colors"].begin(); it != data["colors"].end(); ++it) {
            Color c;
            if (!ReadColor(it.value(), c)) return fail("colour \"" + it.key() + "\" must be 3 or 4 numbers");
            m->SetColor(it.key(), c);
        }
    }
    if (data.contains("textures")) {
        if (!data["textures"].is_object()) return fail("\"textures\" must be an object");
        for (auto it = data["textures"].begin(); it != data["textures"].end(); ++it)
            m->SetTexture(it.key(), texture(it.value(), it.key()));
    }
    return m;
}

// A mesh comes either from a primitive's name or from flat number lists plus index lists. Vertices
// go in before the sub-meshes that index them, and the bounds are worked out last.
std::shared_ptr<Asset> LoadMeshJson(const std::string& path, const Json& data, const std::string& file) {
    auto fail = [&](const std::string& why) {
        Log::Error("Mesh \"" + path + "\" (" + file + "): " + why);
        return nullptr;
    };
    auto mesh = std::make_shared<Mesh>();
    mesh->name = path;
    // A primitive settles the whole mesh: vertices, uv or subMeshes beside it are not read.
    if (data.contains("primitive")) {
        PrimitiveType type;
        if (!data["primitive"].is_string() ||
            !Mesh::ParsePrimitive(data["primitive"].get<std::string>(), type))
            return fail("unknown primitive");
        *mesh = *Mesh::Build(type);
        return mesh;
    }
    // Groups a flat list into vectors of n: with n = 3, six numbers make two vectors and a[4]
    // lands in out[1][1]. A missing key counts as success and leaves out empty; a length that n
    // doesn't divide is refused.
    auto readVecs = [&](const char* key, auto& out, int n) {
        if (!data.contains(key)) return true;
        const Json& a = data[key];
        if (!a.is_array() || a.size() % n != 0) return false;
        out.resize(a.size() / n);
        for (size_t i = 0; i < a.size(); ++i) {
            if (!a[i].is_number()) return false;
            out[i / n][static_cast<int>(i % n)] = a[i].get<float>();
        }
        return true;
    };
    if (!readVecs("vertices", mesh->vertices, 3)) return fail("\"vertices\" must be x, y, z numbers");
    if (!readVecs("normals", mesh->normals, 3)) return fail("\"normals\" must be x, y, z numbers");
    if (!readVecs("uv", mesh->uv, 2)) return fail("\"uv\" must be u, v numbers");
    if (!data.contains("subMeshes") || !data["subMeshes"].is_array())
        return fail("\"subMeshes\" must be a list of index lists");
    int s = 0;
    for (const Json& list : data["subMeshes"]) {
        std::vector<uint32_t> tris;
        if (!list.is_array()) return fail("each sub-mesh must be a list of indices");
        for (const Json& i : list) {
            uint32_t index = 0;
            // Both -1 and 1.0 fail here, as the parser stores them as signed and float numbers.
            if (!i.is_number_unsigned() || !detail::ReadWhole(i, index))
                return fail("indices must be whole numbers from 0");
            tris.push_back(index);
        }
        // s has already moved on when the message is built, so s - 1 names the list just refused,
        // 0 for the first.
        if (!mesh->SetTriangles(tris, s++)) return fail("bad sub-mesh " + std::to_string(s - 1));
    }
    // Missing normals, or a count that differs from the vertices, lead to a recalculation instead
    // of an error, which needs the triangles in place. A wrong uv count is an error, since uv
    // can't be derived from the shape.
    if (mesh->normals.size() != mesh->vertices.size()) mesh->RecalculateNormals();
    if (!mesh->uv.empty() && mesh->uv.size() != mesh->vertices.size())
        return fail("\"uv\" needs one pair per vertex");
    mesh->RecalculateBounds();
    return mesh;
}

// Registers the loaders during static initialisation, without a call from elsewhere; the variable
// exists only to trigger it.
[[maybe_unused]] const bool kRegistered = [] {
    for (const char* ext : {".png", ".jpg", ".tga"}) AssetStore::RegisterLoader(ext, LoadTexture);
    AssetStore::RegisterLoader(".obj", LoadObj);
    AssetStore::RegisterJsonKind("material", LoadMaterial);
    AssetStore::RegisterJsonKind("mesh", LoadMeshJson);
    return true;
}();

}  // namespace

}  // namespace engine
