#!/usr/bin/env python3
"""Runs fx-inspect on every .fx file of a folder (DIRECT3D_VERSION=0xa00) and
checks its JSON: each file created, each technique valid with every pass
applied. Prints the fraction of techniques that made it."""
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
    if set(report) != {"result", "errors", "techniques", "variables"}:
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
    for variable in report["variables"]:
        if set(variable) != {"name", "type", "semantic", "annotations"}:
            failures.append(f"{path.name}: variable fields {sorted(variable)}")
print(f"fx-inspect corpus: {good} of {total} technique10 techniques created, valid, every pass applied")
missing = subprocess.run([tool, "no-such-file.fx"], capture_output=True, text=True, timeout=60)
if missing.returncode == 0 or json.loads(missing.stdout)["result"] != "D3D10_ERROR_FILE_NOT_FOUND":
    failures.append("a missing file is not reported as D3D10_ERROR_FILE_NOT_FOUND")
for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures or total == 0 else 0)
