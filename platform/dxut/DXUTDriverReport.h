// What the device needs against what the driver offers (DXUTDriverReport.cpp).
#pragma once

// Says on stderr (unless error messages are off) what the device needs and
// what the driver offers: the current context's version when one is current,
// else that of a default context made for the purpose.
void DXUTReportDriverShortfall(bool bContextCurrent);
