#pragma once
// The one table of the engine's systems and their place in the frame. Within every step
// of a frame (begin frame, fixed step, after update, render, end of frame, scene
// activation and unload) the engine calls its systems in ascending order of these
// values, whatever order they were installed in. Each system names its value (and the
// systems it needs installed before it); two systems with one value, or a missing
// dependency, throw ProgrammingError when the system is installed.

namespace engine {

enum class SystemOrder : int {
  Automation = 100,     // begin frame: the script's due lines (they queue input events)
  Autoplay = 150,       // begin frame: the bot's input actions, queued like script lines
  MatchReport = 160,    // begin frame: the match's results, read as a player sees them
  Input = 200,          // begin frame: queued events applied, player-input messages sent
  Ui = 300,             // routes the pointer events input raises (no frame step of its own)
  Host = 400,           // begin frame: the desktop host's simulated answers, for next frame
  Physics = 500,        // fixed steps, contacts; scene activation: static geometry first
  Navigation = 600,     // after update: crowd agents move; scene activation: the nav mesh
  Animation = 700,      // after update: animators advance, after the agents moved
  Render = 800,         // render: the window's renderer
  ScreenCapture = 900,  // begin frame: arms captures; end of frame: writes them
  Audio = 1000,         // end of frame: sources follow the frame's listener and volume
};

// "Input", "Physics", ...; other values (a test's own systems) as "system N".
const char* SystemName(SystemOrder order);

}  // namespace engine
