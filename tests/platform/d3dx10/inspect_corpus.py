#!/usr/bin/env python3
"""Runs fx-inspect on every .fx file of a folder (DIRECT3D_VERSION=0xa00) and
checks its JSON: each file created, each technique valid with every pass
applied, each variable with an Offset annotation at that offset of its
constant buffer. Prints the fraction of techniques that made it."""
import json
import pathlib
import subprocess
import sys

tool, folder = sys.argv[1], pathlib.Path(sys.argv[2])
good = total = 0
failures = []
for path in sorted(folder.glob("*.fx")):
    run = subprocess.run([tool, path.name, "-D", "DIRECT3D_VERSION=0xa00"], cwd=folder, capture_output=True,
                         text=True, timeout=60)
    report = json.loads(run.stdout)
    if set(report) != {"result", "errors", "techniques", "variables", "buffers"}:
        failures.append(f"{path.name}: fields {sorted(report)}")
    if run.returncode != 0 or report["result"] != "S_OK":
        failures.append(f"{path.name}: {report['result']} {report['errors']}")
    for technique in report["techniques"]:
        total += 1
        passes = technique["passes"]
        ok = technique["valid"] and passes and all(p["applied"] and p["vs"] and p["ps"] for p in passes)
        good += bool(ok)
        if not ok:
            failures.append(f"{path.name}: technique {technique['name']}")
    layout = {"buffer", "offset", "class", "rows", "columns", "elements", "size", "stride"}
    for variable in report["variables"]:
        fields = {"name", "type", "semantic", "annotations"} | layout
        if variable["class"] == "struct":
            fields.add("members")
        if set(variable) != fields:
            failures.append(f"{path.name}: variable fields {sorted(variable)}")
        expected = variable["annotations"].get("Offset")
        if expected is not None and variable["offset"] != expected:
            failures.append(f"{path.name}: {variable['name']} at {variable['offset']}, not {expected}")
        if (variable["buffer"] is None) != (variable["class"] == "object"):
            failures.append(f"{path.name}: {variable['name']} of class {variable['class']} in {variable['buffer']}")
    for buffer in report.get("buffers", []):
        if set(buffer) != {"name", "size"} or buffer["size"] % 16 or buffer["size"] > 65536:
            failures.append(f"{path.name}: buffer {buffer}")
print(f"fx-inspect corpus: {good} of {total} technique10 techniques created, valid, every pass applied")
missing = subprocess.run([tool, "no-such-file.fx"], capture_output=True, text=True, timeout=60)
if missing.returncode == 0 or json.loads(missing.stdout)["result"] != "D3D10_ERROR_FILE_NOT_FOUND":
    failures.append("a missing file is not reported as D3D10_ERROR_FILE_NOT_FOUND")
for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures or total == 0 else 0)
