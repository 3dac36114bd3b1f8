#!/usr/bin/env python3
"""usage: check_reference.py REFERENCE ROOT HEADER...
       check_reference.py --list HEADER   prints the declarations it finds, one a line

Reads each public HEADER (relative to ROOT) and lists its declarations: free
functions, structures, classes and enums by name, and the public methods of
each structure or class as Class::Method. Each must appear in REFERENCE in
backticks: a function, structure or enum anywhere (`Name`), a method in the
section of its class (a heading holding `Class`, up to the next heading of
the same or a higher level) as `Method` or `Class::Method`. Prints exactly
what is missing, with the header that declares it, and fails if anything is.
"""
import re
import sys

KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "alignof", "alignas", "decltype", "static_assert",
            "operator", "noexcept", "throw", "__attribute__", "defined", "new", "delete", "typeid"}


def strip(text):
    """The text without comments, preprocessor lines, strings and characters."""
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    text = re.sub(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", " ", text, flags=re.M)
    text = re.sub(r'"(?:\\.|[^"\\])*"', '""', text)
    return re.sub(r"'(?:\\.|[^'\\])*'", "''", text)


def tokens(text):
    return re.findall(r"[A-Za-z_]\w*|::|\S", text)


def declarations(text):
    """(kind, name) pairs: kind is "type" or "function", name a plain name or Class::Method."""
    found = []
    # The scopes: [kind, name, public]; kind namespace, class, enum or block.
    scopes = [["namespace", "", True]]
    statement = []
    toks = tokens(strip(text))
    i = 0
    while i < len(toks):
        t = toks[i]
        scope = scopes[-1]
        if scope[0] in ("block", "enum"):
            if t == "{":
                scopes.append(["block", "", False])
            elif t == "}":
                scopes.pop()
            i += 1
            continue
        if scope[0] == "class" and t in ("public", "private", "protected") and i + 1 < len(toks) and toks[i + 1] == ":":
            scope[2] = t == "public"
            i += 2
            statement = []
            continue
        if t == ";":
            note_function(statement, scope, found)
            statement = []
        elif t == "{":
            head = statement
            kind = classify(head)
            if kind[0] in ("class", "enum") and kind[1]:
                if scope[2]:
                    found.append(("type", qualified(scope, kind[1])))
                scopes.append([kind[0], qualified(scope, kind[1]), kind[2] and scope[2]])
            elif kind[0] == "namespace":
                scopes.append(["namespace", "", True])
            elif kind[0] == "class":  # an unnamed struct
                scopes.append(["class", "", False])
            else:
                note_function(head, scope, found)
                scopes.append(["block", "", False])
            statement = []
        elif t == "}":
            if len(scopes) > 1:
                scopes.pop()
            statement = []
        else:
            statement.append(t)
        i += 1
    return found


def classify(head):
    """What a "{" opens after the tokens head: (kind, name, public by default)."""
    if not head:
        return ("block", "", False)
    if "(" in head or "=" in head:
        return ("block", "", False)
    if head[0] == "namespace" or head[:2] == ["extern", '"'] or (head and head[0] == "extern"):
        return ("namespace", "", True)
    for keyword in ("struct", "class", "union", "enum"):
        if keyword in head:
            at = head.index(keyword)
            rest = [t for t in head[at + 1:] if t not in ("class", "struct", "final")]
            name = rest[0] if rest and re.match(r"[A-Za-z_]", rest[0]) else ""
            if keyword == "enum":
                return ("enum", name, True)
            return ("class", name, keyword != "class")
    return ("block", "", False)


def qualified(scope, name):
    return scope[1] + "::" + name if scope[0] == "class" and scope[1] else name


def note_function(statement, scope, found):
    if statement and statement[0] == "template":  # the declaration after its parameter list
        depth = 0
        for at, t in enumerate(statement):
            depth += (t == "<") - (t == ">")
            if t == ">" and depth == 0:
                statement = statement[at + 1:]
                break
    if not statement or not scope[2] or statement[0] in ("typedef", "using", "friend", "template"):
        return
    if "(" not in statement:
        return
    first = statement.index("(")
    if "=" in statement[:first]:
        return
    name = statement[first - 1] if first > 0 else ""
    if not re.match(r"[A-Za-z_]\w*$", name) or name in KEYWORDS:
        return
    if first >= 2 and statement[first - 2] in ("operator", "~"):
        return
    if scope[0] == "class" and name == scope[1]:  # a constructor
        return
    if first == 1 and scope[0] != "class":  # a macro call at file scope
        return
    found.append(("function", qualified(scope, name)))


def sections(reference):
    """For each heading: its level and the backticked names in it and its subsections."""
    lines = reference.splitlines()
    heads = [(i, len(m.group(1)), line) for i, line in enumerate(lines) for m in [re.match(r"(#+)\s", line)] if m]
    result = []
    for n, (start, level, line) in enumerate(heads):
        end = next((s for s, l, _ in heads[n + 1:] if l <= level), len(lines))
        result.append((set(re.findall(r"`([^`]+)`", line)), "\n".join(lines[start:end])))
    return result


def named(text):
    names = set()
    for quoted in re.findall(r"`([^`]+)`", text):
        match = re.match(r"\s*([A-Za-z_][\w:]*)", quoted)
        if match:
            names.add(match.group(1))
    return names


def main():
    if sys.argv[1] == "--list":
        with open(sys.argv[2], encoding="utf-8") as f:
            for kind, name in declarations(f.read()):
                print(kind, name)
        return 0
    reference_path, root, headers = sys.argv[1], sys.argv[2], sys.argv[3:]
    reference = open(reference_path, encoding="utf-8").read()
    everywhere = named(reference)
    by_class = {}
    for heading, body in sections(reference):
        for title in heading:
            by_class.setdefault(title.strip(), set()).update(named(body))
    missing = []
    for header in headers:
        with open(f"{root}/{header}", encoding="utf-8") as f:
            for kind, name in declarations(f.read()):
                if "::" in name:
                    owner, method = name.rsplit("::", 1)
                    inside = by_class.get(owner, set())
                    if method in inside or name in inside or name in everywhere:
                        continue
                elif name in everywhere:
                    continue
                missing.append(f"  {name} ({header})")
    missing = sorted(set(missing))
    if missing:
        print(f"{reference_path} does not mention {len(missing)} declaration(s) of the public headers:")
        print("\n".join(missing))
        return 1
    print(f"every declaration of the {len(headers)} public headers is in {reference_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
