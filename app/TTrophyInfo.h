#pragma once
// The description of one trophy that a trophy factory receives. The trophy script
// describes none in this game, so the record carries nothing.

struct TTrophyInfo {};
