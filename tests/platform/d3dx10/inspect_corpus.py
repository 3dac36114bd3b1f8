#!/usr/bin/env python3
"""Runs fx-inspect on every .fx file of a folder (DIRECT3D_VERSION=0xa00) and
checks its JSON: each file created, each technique valid with every pass
applied, each variable with an Offset annotation at that offset of its
constant buffer. Prints the fraction of technique10 techniques that made it;
a file that fails to create counts with every technique10 its source declares.

Files on KNOWN_TO_FAIL must still fail cleanly (a JSON answer, no crash); once
one creates with every technique applied the check fails until it is taken
off the list. --report prints each failing technique with its file's errors
and checks nothing."""
import json
import pathlib
import re
import subprocess
import sys

# File -> what it waits for. Empty the entries as the features land.
KNOWN_TO_FAIL = {
}

# Depth-only passes: no pixel shader and no geometry shader on purpose.
DEPTH_ONLY = {
    ("shadowmap_pcf.fx", "ShadowDepth", "P0"),
}


def DeclaredTechniques(path):
    """The technique10 names the source declares outside comments and macro
    bodies (an approximation used only when the file did not create)."""
    text = path.read_bytes().decode("utf-8", "replace")
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    text = re.sub(r"#define(?:[^\n]*\\\r?\n)*[^\n]*", "", text)
    return re.findall(r"\btechnique10\s+([A-Za-z_]\w*)", text)


# Past the helper's own limit for one compile (120 s): a file still without
# an answer then is a hang, and the files after it are not tried.
ANSWER_SECONDS = 150


def Inspect(tool, folder, path):
    """fx-inspect's JSON for one file, or None with the reason it gave none."""
    try:
        run = subprocess.run([tool, path.name, "-D", "DIRECT3D_VERSION=0xa00"], cwd=folder, capture_output=True,
                             text=True, timeout=ANSWER_SECONDS)
    except subprocess.TimeoutExpired:
        return None, f"no answer within {ANSWER_SECONDS} s"
    try:
        return json.loads(run.stdout), run.returncode
    except json.JSONDecodeError:
        return None, f"no JSON (exit {run.returncode}): {run.stderr.strip()[:200]}"


def PassOk(name, technique, p):
    # A pass without a pixel shader streams out through its geometry slot.
    shaded = p["ps"] or p["gs"] or (name, technique, p["name"]) in DEPTH_ONLY
    return p["applied"] and p["vs"] and shaded


def CheckLayout(name, report, failures):
    layout = {"buffer", "offset", "class", "rows", "columns", "elements", "size", "stride"}
    for variable in report["variables"]:
        fields = {"name", "type", "semantic", "annotations"} | layout
        if variable["class"] == "struct":
            fields.add("members")
        if set(variable) != fields:
            failures.append(f"{name}: variable fields {sorted(variable)}")
        expected = variable["annotations"].get("Offset")
        if expected is not None and variable["offset"] != expected:
            failures.append(f"{name}: {variable['name']} at {variable['offset']}, not {expected}")
        if (variable["buffer"] is None) != (variable["class"] == "object"):
            failures.append(f"{name}: {variable['name']} of class {variable['class']} in {variable['buffer']}")
    for buffer in report.get("buffers", []):
        if set(buffer) != {"name", "size"} or buffer["size"] % 16 or buffer["size"] > 65536:
            failures.append(f"{name}: buffer {buffer}")


def main():
    if "--help" in sys.argv or "-h" in sys.argv:
        print(f"usage: inspect_corpus.py FX_INSPECT FOLDER [--report]\n\n{__doc__}")
        return 0
    report_only = "--report" in sys.argv
    args = [a for a in sys.argv[1:] if a != "--report"]
    if len(args) != 2:
        print("usage: inspect_corpus.py FX_INSPECT FOLDER [--report]", file=sys.stderr)
        return 2
    tool, folder = args[0], pathlib.Path(args[1])
    if not folder.is_dir():
        print(f"inspect_corpus.py: {folder}: not a folder", file=sys.stderr)
        return 2
    good = total = 0
    hung = False
    failures = []
    broken = []  # (file, technique, first error lines)
    for path in sorted(folder.glob("*.fx")):
        report, code = Inspect(tool, folder, path)
        if report is None:
            failures.append(f"{path.name}: {code}")
            names = DeclaredTechniques(path) or ["(whole file)"]
            total += len(names)
            broken += [(path.name, n, [code]) for n in names]
            if code.startswith("no answer"):
                failures.append("fx-inspect hangs: the files after this one were not tried")
                hung = True
                break
            continue
        if set(report) != {"result", "errors", "techniques", "variables", "buffers"}:
            failures.append(f"{path.name}: fields {sorted(report)}")
        errors = [e for e in report["errors"] if "warning" not in e]
        created = code == 0 and report["result"] == "S_OK"
        file_ok = created
        if created:
            for technique in report["techniques"]:
                total += 1
                passes = technique["passes"]
                ok = technique["valid"] and passes and all(PassOk(path.name, technique["name"], p) for p in passes)
                good += bool(ok)
                file_ok = file_ok and bool(ok)
                if not ok:
                    broken.append((path.name, technique["name"], errors or ["invalid or a pass did not apply"]))
        else:
            names = DeclaredTechniques(path) or ["(whole file)"]
            total += len(names)
            broken += [(path.name, n, errors or [report["result"]]) for n in names]
        CheckLayout(path.name, report, failures)
        if path.name in KNOWN_TO_FAIL:
            if file_ok:
                failures.append(f"{path.name}: now creates and applies: take it off KNOWN_TO_FAIL")
        elif not file_ok:
            failures.append(f"{path.name}: {report['result']} {report['errors']}")
    print(f"fx-inspect corpus: {good} of {total} technique10 techniques created, valid, every pass applied")
    if report_only:
        for name, technique, errors in broken:
            print(f"{name}: {technique}: {' | '.join(errors[:2])}")
        return 0
    for name in sorted(set(KNOWN_TO_FAIL) - {p.name for p in folder.glob("*.fx")}):
        failures.append(f"{name}: on KNOWN_TO_FAIL but not in the corpus")
    missing, exit_code = (None, None) if hung else Inspect(tool, folder, pathlib.Path("no-such-file.fx"))
    if not hung and (missing is None or exit_code == 0 or missing["result"] != "D3D10_ERROR_FILE_NOT_FOUND"):
        failures.append("a missing file is not reported as D3D10_ERROR_FILE_NOT_FOUND")
    for failure in failures:
        print("FAIL", failure)
    for name in sorted(KNOWN_TO_FAIL):
        print(f"known to fail: {name}: {KNOWN_TO_FAIL[name]}")
    return 1 if failures or total == 0 else 0


sys.exit(main())
