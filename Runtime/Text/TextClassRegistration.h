#pragma once
// Installs the engine class records of the font and the text mesh; programs that draw text call
// this with their other modules' registrations.
void RegisterTextClasses();
