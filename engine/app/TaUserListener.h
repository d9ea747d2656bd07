// CTaUserListener: told by the user manager when a profile logs in, logs out
// or changes. The application and the input manager implement it.
// CTaGameSaveListener: told the result of a save or a load of game data.
#pragma once

class CTaUser;

class CTaUserListener
{
public:
    virtual void OnLogin(CTaUser& user) = 0;
    virtual void OnLogout(CTaUser& user) = 0;
    virtual void OnUserChanged(CTaUser& user) = 0;

protected:
    ~CTaUserListener() = default;
};

class CTaGameSaveListener
{
public:
    virtual void OnSaveResult(int result) = 0;
    virtual void OnLoadResult(int result) = 0;

protected:
    ~CTaGameSaveListener() = default;
};
