#pragma once
// The thread Qt's drawing hands large fills to.
namespace platform::qt {
// Qt's drawing hands large fills to the threads of its global pool and waits for them.
// The pool starts threads as it needs them and ends them after 30 s idle, and one it
// fails to start (the memory or thread limit reached) is waited for for ever: nothing
// would draw again, nor the window take a command. So the pool gets one thread, started
// as the application is made and kept for its life, and never needs another. More
// would gain little: the fills are copies, gradients and inversions of a window's size.
// Called once the application exists.
void KeepOneDrawingThread();
}
