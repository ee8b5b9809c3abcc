/*
 * Counts openings in one static counter shared by all instances, and settles the dialog before
 * listeners hear of the opening.
 */
#include "ads/on_enable_disable_event_handler.h"

int OnEnableDisableEventHandler::dialogueShowCounter = 0;

void OnEnableDisableEventHandler::ResetForTests() {
  dialogueShowCounter = 0;
}

void OnEnableDisableEventHandler::RegisterDesignEvent(const std::string&) {}

void OnEnableDisableEventHandler::OnEnable() {
  // With `counter` at 3, shared openings 3, 6 and 9 qualify; testing for 0 first also avoids
  // dividing by zero.
  ++dialogueShowCounter;
  // A counter of 0 means never.
  if (counter != 0 && dialogueShowCounter % counter == 0 && dialogue) dialogue->SetActive(true);
  onEnableEvent.Raise();
}

void OnEnableDisableEventHandler::OnDisable() {
  onDisableEvent.Raise();
}
