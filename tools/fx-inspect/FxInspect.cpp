// fx-inspect FILE [-D NAME[=VALUE]]... [--strict]: creates the effect (profile
// fx_4_0) on a hidden window's device and prints one JSON object: result,
// errors (the error blob's lines, warnings included), techniques with their
// passes (shaders, and whether Apply(0) succeeded), variables with their
// annotations and their place in the constant buffers, and the buffers.
// Exit 0 when the effect was created.
#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ProjectVersion.h"
#include "base/StandardStreams.h"
#include "base/StartLimits.h"
#include "platform/d3d10/GLDevice.h"
#include "platform/d3dx10/D3DX10Effect.h"
#include "platform/win/CommandLine.h"

namespace {

// Goes to stdout with exit 0 when --help asks for it, and to stderr with exit 2 when the command
// line is at fault.
const char* const kUsage =
    "usage: fx-inspect FILE [-D NAME[=VALUE]]... [--strict]\n"
    "Creates the effect FILE (profile fx_4_0) on a hidden window's device and prints JSON:\n"
    "result, errors, techniques (name, valid, passes: name, vs, gs, ps, applied) and\n"
    "variables (name, type, semantic, annotations, buffer, offset, class, rows, columns, elements,\n"
    "size, stride, members) and buffers (name, size). --strict adds D3D10_SHADER_ENABLE_STRICTNESS.\n"
    "Exit 0 when the effect was created, 1 when not, 2 for a bad command line. --version prints the version.\n";

// Four codes keep their own name; every other value is printed as E_FAIL, so that name in the
// output does not prove that hr was E_FAIL itself.
const char* ResultName(HRESULT hr) {
    if (hr == S_OK) return "S_OK";
    if (hr == D3D10_ERROR_FILE_NOT_FOUND) return "D3D10_ERROR_FILE_NOT_FOUND";
    if (hr == E_INVALIDARG) return "E_INVALIDARG";
    if (hr == E_OUTOFMEMORY) return "E_OUTOFMEMORY";
    return "E_FAIL";
}

// A string, a number (an integer for int and bool types), or a list of the
// components of a vector.
nlohmann::ordered_json ValueOf(ID3D10EffectVariable* v) {
    D3D10_EFFECT_TYPE_DESC type{};
    v->GetType()->GetDesc(&type);
    // The type is tested before the class because a string is neither a scalar nor a vector and
    // would otherwise fall through to the null at the end.
    if (type.Type == D3D10_SVT_STRING) {
        LPCSTR text = nullptr;
        v->AsString()->GetString(&text);
        return text ? text : "";
    }
    // Numbers are read as float whatever their type, then turned back into the JSON kind that
    // fits: 3.0f is printed as 3 for an int, as true for a bool and as 3.0 for a float. The return
    // type is spelled out because the three branches return different types.
    auto component = [&](float f) -> nlohmann::ordered_json {
        if (type.Type == D3D10_SVT_BOOL) return f != 0;
        if (type.Type == D3D10_SVT_INT || type.Type == D3D10_SVT_UINT) return static_cast<long long>(f);
        return f;
    };
    if (type.Class == D3D10_SVC_SCALAR) {
        float f = 0;
        v->AsScalar()->GetFloat(&f);
        return component(f);
    }
    if (type.Class == D3D10_SVC_VECTOR) {
        // GetFloatVector may fill four components, so there is room for four even when the type is
        // narrower; the loop then lists just the type's own columns, two for a float2.
        float f[4] = {};
        v->AsVector()->GetFloatVector(f);
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (UINT c = 0; c < type.Columns && c < 4; ++c) list.push_back(component(f[c]));
        return list;
    }
    // Matrices, structs and objects other than strings have no value here and appear as null.
    return nullptr;
}

// Keys keep the order of the annotations, since the object is an ordered_json. ValueOf turns each
// annotation, itself an effect variable, into its value.
nlohmann::ordered_json Annotations(ID3D10EffectVariable* v) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (UINT i = 0;; ++i) {
        ID3D10EffectVariable* a = v->GetAnnotationByIndex(i);
        // An index past the end yields an object whose IsValid is false, not a null pointer, so
        // this test is what ends the loop. Inspect walks techniques, variables and buffers the
        // same way.
        if (!a->IsValid()) break;
        D3D10_EFFECT_VARIABLE_DESC desc{};
        a->GetDesc(&desc);
        out[desc.Name] = ValueOf(a);
    }
    return out;
}

const char* ClassName(D3D10_SHADER_VARIABLE_CLASS c) {
    switch (c) {
    case D3D10_SVC_SCALAR: return "scalar";
    case D3D10_SVC_VECTOR: return "vector";
    case D3D10_SVC_MATRIX_ROWS: return "matrix_rows";
    case D3D10_SVC_MATRIX_COLUMNS: return "matrix_columns";
    case D3D10_SVC_STRUCT: return "struct";
    default: return "object";
    }
}

// A variable's place in its constant buffer and its type's shape; offsets
// of members count from base (the struct's start).
void AddLayout(ID3D10EffectVariable* v, UINT base, nlohmann::ordered_json* out) {
    D3D10_EFFECT_VARIABLE_DESC desc{};
    v->GetDesc(&desc);
    D3D10_EFFECT_TYPE_DESC type{};
    v->GetType()->GetDesc(&type);
    D3D10_EFFECT_VARIABLE_DESC  buffer{};
    // A variable outside any constant buffer, such as a texture, has no valid parent; its "buffer"
    // is then null instead of a name.
    ID3D10EffectConstantBuffer* parent = v->GetParentConstantBuffer();
    (*out)["buffer"]                   = parent->IsValid() && SUCCEEDED(parent->GetDesc(&buffer)) && buffer.Name
                                             ? nlohmann::ordered_json(buffer.Name)
                                             : nlohmann::ordered_json(nullptr);
    (*out)["offset"]                   = desc.BufferOffset - base;
    (*out)["class"]                    = ClassName(type.Class);
    (*out)["rows"]                     = type.Rows;
    (*out)["columns"]                  = type.Columns;
    (*out)["elements"]                 = type.Elements;
    (*out)["size"]                     = type.UnpackedSize;
    (*out)["stride"]                   = type.Stride;
    // The "members" key is written for structs alone; for other classes the entry is complete
    // here.
    if (type.Class != D3D10_SVC_STRUCT) return;
    nlohmann::ordered_json members = nlohmann::ordered_json::array();
    for (UINT m = 0; m < type.Members; ++m) {
        ID3D10EffectVariable*      member = v->GetMemberByIndex(m);
        D3D10_EFFECT_VARIABLE_DESC memberDesc{};
        D3D10_EFFECT_TYPE_DESC     memberType{};
        member->GetDesc(&memberDesc);
        member->GetType()->GetDesc(&memberType);
        nlohmann::ordered_json entry = {{"name", memberDesc.Name ? memberDesc.Name : ""},
                                        {"type", memberType.TypeName ? memberType.TypeName : ""}};
        // Member offsets are reported by the effect from the start of the buffer, so the struct's
        // own BufferOffset, not the base passed in, becomes the members' base. With a struct at 32
        // holding a member at 48, the member prints 48 - 32 = 16. A nested struct repeats this
        // with its own offset, so its members count from the nested start.
        AddLayout(member, desc.BufferOffset, &entry);
        members.push_back(entry);
    }
    (*out)["members"] = members;
}

// Gathers three arrays from a created effect. It is not a pure query: every pass is applied to the
// device on the way, so the device and its GL context must still be alive.
nlohmann::ordered_json Inspect(ID3D10Effect* effect) {
    nlohmann::ordered_json techniques = nlohmann::ordered_json::array();
    for (UINT t = 0;; ++t) {
        ID3D10EffectTechnique* technique = effect->GetTechniqueByIndex(t);
        if (!technique->IsValid()) break;
        D3D10_TECHNIQUE_DESC desc{};
        technique->GetDesc(&desc);
        nlohmann::ordered_json passes = nlohmann::ordered_json::array();
        for (UINT p = 0; p < desc.Passes; ++p) {
            ID3D10EffectPass* pass = technique->GetPassByIndex(p);
            D3D10_PASS_DESC   passDesc{};
            pass->GetDesc(&passDesc);
            nlohmann::ordered_json entry = {{"name", passDesc.Name ? passDesc.Name : ""}};
            // Slots 0, 1 and 2 of both arrays stand for the vertex, geometry and pixel shader, the
            // order of kStages below. A stage with an empty entry name is printed as null.
            std::string            entries[3], profiles[3];
            D3DX10DescribeEffectPassShaders(pass, entries, profiles);
            const char* const kStages[] = {"vs", "gs", "ps"};
            for (int s = 0; s < 3; ++s) {
                entry[kStages[s]] = entries[s].empty()
                                        ? nlohmann::ordered_json(nullptr)
                                        : nlohmann::ordered_json{{"entry", entries[s]}, {"profile", profiles[s]}};
            }
            // Apply sets the pass's state on the device for real. A failure is only recorded as
            // false; it neither stops the walk nor changes the exit status, which depends on the
            // effect's creation and on the output being written.
            entry["applied"] = SUCCEEDED(pass->Apply(0));
            passes.push_back(entry);
        }
        techniques.push_back(
            {{"name", desc.Name ? desc.Name : ""}, {"valid", technique->IsValid() != FALSE}, {"passes", passes}});
    }
    nlohmann::ordered_json variables = nlohmann::ordered_json::array();
    for (UINT i = 0;; ++i) {
        ID3D10EffectVariable* v = effect->GetVariableByIndex(i);
        if (!v->IsValid()) break;
        D3D10_EFFECT_VARIABLE_DESC desc{};
        v->GetDesc(&desc);
        D3D10_EFFECT_TYPE_DESC type{};
        v->GetType()->GetDesc(&type);
        nlohmann::ordered_json entry = {
            {"name", desc.Name},
            {"type", type.TypeName ? type.TypeName : ""},
            {"semantic", desc.Semantic ? nlohmann::ordered_json(desc.Semantic) : nlohmann::ordered_json(nullptr)},
            {"annotations", Annotations(v)}};
        // Base 0 leaves the offsets of top-level variables counted from the start of their buffer.
        AddLayout(v, 0, &entry);
        variables.push_back(entry);
    }
    nlohmann::ordered_json buffers = nlohmann::ordered_json::array();
    for (UINT i = 0;; ++i) {
        ID3D10EffectConstantBuffer* buffer = effect->GetConstantBufferByIndex(i);
        if (!buffer->IsValid()) break;
        D3D10_EFFECT_VARIABLE_DESC desc{};
        D3D10_EFFECT_TYPE_DESC     type{};
        buffer->GetDesc(&desc);
        buffer->GetType()->GetDesc(&type);
        buffers.push_back({{"name", desc.Name ? desc.Name : ""}, {"size", type.UnpackedSize}});
    }
    return {{"techniques", techniques}, {"variables", variables}, {"buffers", buffers}};
}

}  // namespace

int main(int argc, char** argv) {
    OpenStandardStreams();
    // Answered before the start limits are checked and before a window is opened, so asking for
    // the version needs neither.
    if (const int status = AnswerVersion(argc, argv, "fx-inspect"); status != kVersionNotAsked) return status;
    CheckStartLimits("fx-inspect", kDrawingProgramNeeds);
    std::string              file;
    bool                     strict = false;
    std::vector<std::string> names, values;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--strict") {
            strict = true;
        } else if (arg.compare(0, 2, "-D") == 0) {
            // Accepts both "-DNAME=2" and "-D NAME=2". A -D that ends the command line gives an
            // empty define, which the next test refuses together with "=2", a value without a
            // name.
            std::string define = arg.size() > 2 ? arg.substr(2) : (i + 1 < argc ? argv[++i] : "");
            size_t      equals = define.find('=');
            if (define.empty() || equals == 0) {
                std::fprintf(stderr, "fx-inspect: -D needs NAME[=VALUE]\n%s", kUsage);
                return 2;
            }
            names.push_back(define.substr(0, equals));
            // A bare NAME gets the value "1", while "NAME=" gets an empty one. Only the first '='
            // splits, so "A=B=C" defines A as "B=C".
            values.push_back(equals == std::string::npos ? "1" : define.substr(equals + 1));
        } else if (file.empty() && (arg.empty() || arg[0] != '-')) {
            file = arg;
        } else {
            std::fprintf(stderr, "fx-inspect: unexpected argument '%s'\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (file.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The macros hold pointers into names and values, so they are built after parsing, when those
    // vectors no longer grow, and both must stay unchanged until the effect has been created.
    std::vector<D3D10_SHADER_MACRO> macros;
    for (size_t i = 0; i < names.size(); ++i) macros.push_back({names[i].c_str(), values[i].c_str()});
    // The pair of null pointers marks the end of the list, which is passed without a count.
    macros.push_back({nullptr, nullptr});

    if (glfwInit() != GLFW_TRUE) {
        std::fputs("fx-inspect: cannot open a window (is DISPLAY set?)\n", stderr);
        return 1;
    }
    // Hints affect only windows created after them, so they all come before glfwCreateWindow.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    GLFWwindow*   window = glfwCreateWindow(64, 64, "fx-inspect", nullptr, nullptr);
    ID3D10Device* device = nullptr;
    if (!window) {
        std::fputs("fx-inspect: cannot create an OpenGL 3.3 core window\n", stderr);
        glfwTerminate();
        return 1;
    }
    // The device is created on whichever context is current, so this has to come first.
    glfwMakeContextCurrent(window);
    if (FAILED(D3D10CreateDeviceOnCurrentContext(&device))) {
        std::fputs("fx-inspect: cannot create the device\n", stderr);
        glfwDestroyWindow(window);
        glfwTerminate();
        return 1;
    }

    ID3D10Effect* effect = nullptr;
    ID3D10Blob*   blob   = nullptr;
    UINT          flags  = strict ? D3D10_SHADER_ENABLE_STRICTNESS : 0;
    HRESULT hr = D3DX10CreateEffectFromFileW(WideFromUtf8(file).c_str(), macros.data(), nullptr, "fx_4_0", flags, 0,
                                             device, nullptr, nullptr, &effect, &blob, nullptr);
    nlohmann::ordered_json out    = {{"result", ResultName(hr)}};
    nlohmann::ordered_json errors = nlohmann::ordered_json::array();
    // The blob is looked at whatever hr says, because a successful creation can still leave
    // warnings in it.
    if (blob) {
        std::string text(static_cast<const char*>(blob->GetBufferPointer()), blob->GetBufferSize());
        // Cuts the text at its first NUL, so a terminator counted in the blob's size does not end
        // up in the last line.
        text         = text.c_str();
        size_t start = 0;
        // Splits at newlines and drops empty lines. For "a\n\nb" start goes 0, 2, 3: "a" is kept,
        // the empty piece at 2 is skipped, and "b" ends at text.size() because no newline follows
        // it.
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            if (end > start) errors.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        blob->Release();
    }
    out["errors"] = errors;
    if (effect) {
        nlohmann::ordered_json parts = Inspect(effect);
        out["techniques"]            = parts["techniques"];
        out["variables"]             = parts["variables"];
        out["buffers"]               = parts["buffers"];
        effect->Release();
    } else {
        // Empty arrays keep the same keys in the output when creation fails, so a reader need not
        // test for them.
        out["techniques"] = nlohmann::ordered_json::array();
        out["variables"]  = nlohmann::ordered_json::array();
        out["buffers"]    = nlohmann::ordered_json::array();
    }
    // With the replace handler, bytes that are not valid UTF-8, possible in error text or names,
    // become U+FFFD; the default handler would throw.
    std::printf("%s\n", out.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    // Drops the state left by the applied passes before the device is released. The window goes
    // after the device because it owns the context the device was made on.
    device->ClearState();
    device->Release();
    glfwDestroyWindow(window);
    glfwTerminate();
    // The flush comes first in the condition so that it runs even when the effect failed. A
    // created effect whose JSON could not be written still exits with 1.
    return FlushStandardOutput("fx-inspect") && SUCCEEDED(hr) ? 0 : 1;
}
