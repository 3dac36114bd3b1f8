// Brelmont's input: the keys, the right-button menu, and what the latest
// menu choice does on every idle call.
#pragma once

// GLUT callbacks.
void Keyboard(unsigned char key, int x, int y);
void SpecialKeys(int key, int x, int y);
void BuildMenu();
void MenuHandler(int value);

// The GL state of the current menu mode (and the wind modes' second step),
// re-applied on every idle call.
void ApplyModeEffects();
