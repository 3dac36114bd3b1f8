// Brelmont's frame: the reshape, idle and display callbacks and the drawing
// they run.
#pragma once

// GLUT callbacks.
void Reshape(int width, int height);
void Display();
void Idle();

// Display is DrawFrame then PresentFrame; split so a reader of the back
// buffer can run between them.
void DrawFrame();
void PresentFrame();

// The fourteen pieces of the hall, in their drawing order.
void DrawEnvironment();
