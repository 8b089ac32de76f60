#pragma once

struct TThrowFrames
{
    static constexpr int Max = 64;
    void *frames[Max];
    int count = 0;
};

void kelmoThrowHookEnable(bool on);
bool kelmoThrowHookEnabled();
const TThrowFrames &kelmoThrowHookFrames();
void kelmoThrowHookClear();
