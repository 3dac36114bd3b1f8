// Placeholder; the TGA reader replaces this file.
#pragma once
