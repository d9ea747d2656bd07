// ITaEditorInterface: what an extension library sees of the editor. The
// library's ExtensionInitialize receives the address of the editor's one
// implementation (g_EditorInterface) and calls these operations; it must not
// delete it. The order of the operations is the binary interface extension
// libraries are built against: never reorder, insert or remove one. All
// enumerations are 32-bit. The header stands alone: an extension needs no
// other editor header to call through it.
#pragma once

#include <cstdint>

// Declarations are enough here: a pure virtual function may name an incomplete class even as a
// by-value parameter or result. A caller of operations 7, 9 and 84, which pass or return a string
// by value, must include the header that defines TTaString before the call.
template <class T>
class TTaString;
template <class T>
class CTaArray;
// These classes pass only as pointers or references, so the size and members of none of them enter
// this header. An extension includes the defining header of just those it looks into.
class CTaApplication;
class CTaIdentifier;
class CTaPickableObject;
class QImage;
class QProcess;
class QSize;
class QString;

// Every operation is pure, so the implementing class must define each one before it can be
// created. The number at the right of an operation is its place in the declaration order, counted
// from 0; an extension's calls are compiled against that order.
class ITaEditorInterface
{
public:
    // What a mouse action in the render view does.
    enum EModifier : int32_t
    {
        // The values are single choices, not bits to combine: select | add is 1 | 4 = 5, which is
        // e_modifier_hole. Each value is written out because 2 and 3 have no name; counting on
        // from select would make add 2.
        e_modifier_none = 0,
        e_modifier_select = 1,
        e_modifier_add = 4,
        e_modifier_hole = 5,
        e_modifier_tesselate = 6,
        e_modifier_move = 7,
        e_modifier_rotate = 8,
        e_modifier_scale = 9,
        e_modifier_link = 10,
        e_modifier_unlink = 11,
    };
    // The view being worked in; the editor itself sets only the level view.
    enum EActiveView : int32_t
    {
        // Values 1 to 4 have no name, so the level view must keep its explicit 5.
        e_active_view_none = 0,
        e_active_view_level = 5,
    };
    // The fixed underlying type makes this a 32-bit argument and result even though two names
    // would fit in a byte, so both sides of the library boundary pass the same size.
    enum EPivot : int32_t
    {
        e_pivot_object = 0,
        e_pivot_selection = 1,
    };
    // The buffer the render view shows.
    enum ESurface : int32_t
    {
        // Values run from 0 to 7 without a gap. A new buffer takes 8 at the end, as a number
        // inserted in between would change what built extensions ask for.
        e_surface_final = 0,
        e_surface_light = 1,
        e_surface_shadow = 2,
        e_surface_normal = 3,
        e_surface_ssao = 4,
        e_surface_depth = 5,
        e_surface_pick_buffer = 6,
        e_surface_glow = 7,
    };
    // The kind of object the add modifier creates.
    enum EObjectType : int32_t
    {
        // The numbers are in no order of kind: e_object_type_entity3 is 8 and
        // e_object_type_entity2 is 15. Sorting the list and renumbering it would make a built
        // extension create another kind of object; a further kind continues at 18.
        e_object_type_billboard = 0,
        e_object_type_camera = 1,
        e_object_type_collision_segment = 2,
        e_object_type_collision_shape = 3,
        e_object_type_dummy_aabb2 = 4,
        e_object_type_dummy_aabb3 = 5,
        e_object_type_dummy_circle = 6,
        e_object_type_dummy_sphere = 7,
        e_object_type_entity3 = 8,
        e_object_type_light_omni = 9,
        e_object_type_light_spot = 10,
        e_object_type_light_directionnal = 11,
        e_object_type_particle_system = 12,
        e_object_type_path = 13,
        e_object_type_ruler = 14,
        e_object_type_entity2 = 15,
        e_object_type_text_zone = 16,
        e_object_type_prefab = 17,
    };
    // Passed to all four save window operations, 6 to 9, so the kind of file is an argument of its
    // own beside the level or prefab in the operation's name.
    enum EFileType : int32_t
    {
        e_file_type_level = 0,
        e_file_type_prefab = 1,
    };
    // The asset compiler's target platform and rendering interface, with the
    // compiler's own values (0 Windows ... 11 3DS; 0 DX9 ... 8 GX2).
    enum EPlatform : int32_t
    {
        // Two of the compiler's targets have names. As the underlying type is fixed,
        // static_cast<EPlatform>(11) is a valid value as well, so code that switches on a platform
        // has to expect numbers without a name.
        e_platform_windows = 0,
        e_platform_linux = 1,
    };
    enum ERenderingAPI : int32_t
    {
        // The numbers are the compiler's and not positions in this list: OpenGL 3 is 2 although it
        // is the second name, because 1 has no name here.
        e_rendering_api_dx9 = 0,
        e_rendering_api_opengl3 = 2,
    };
    // An index into the editor's message texts (0 .. 51).
    enum EString : int32_t
    {
        // The other indexes are made by a cast, such as static_cast<EString>(51) for the last
        // text. The fixed 32-bit type makes that cast well defined; the type itself does not keep
        // the index within 0 to 51.
        e_string_first = 0,
    };

    virtual CTaApplication* GetApplication() = 0;                                          // 0
    virtual const CTaIdentifier& LevelGetIdentifier() = 0;                                 // 1
    virtual void LevelLoad(const TTaString<char>& file) = 0;                               // 2
    virtual void OpenSelectLoadLevelWindow() = 0;                                          // 3
    virtual void LevelSave() = 0;                                                          // 4
    virtual void LevelSaveAs(const TTaString<char>& file) = 0;                             // 5
    // The two overloads differ only in the second argument. A bare string literal selects this
    // one, because C++ prefers the built-in conversion from pointer to bool over a conversion to a
    // class. To pass a level name, build a TTaString<char> first.
    virtual void OpenSelectSaveLevelWindow(EFileType type, bool flag) = 0;                 // 6
    // The string is passed by value, so a copy crosses the library boundary. The extension and the
    // editor must be built with the same TTaString layout.
    virtual void OpenSelectSaveLevelWindow(EFileType type, TTaString<char> level) = 0;     // 7
    // This pair has the same argument types as operations 6 and 7, and the same rule for a string
    // literal applies.
    virtual void OpenSelectSavePrefabWindow(EFileType type, bool flag) = 0;                // 8
    virtual void OpenSelectSavePrefabWindow(EFileType type, TTaString<char> level) = 0;    // 9
    virtual void LevelRelease() = 0;                                                       // 10
    virtual void LevelReset() = 0;                                                         // 11
    virtual bool AddRecentFile(const TTaString<char>& file) = 0;                           // 12
    // The list comes back through the caller's array. Nothing here says whether earlier entries
    // are kept, so pass an empty array.
    virtual void GetRecentFile(CTaArray<TTaString<char>>& files) = 0;                      // 13
    virtual bool ClearRecentFile() = 0;                                                    // 14
    // Actions are addressed by their text name, as docks and widgets are further down, so the
    // compiler cannot catch a misspelt one.
    virtual void SetEnabledAction(const TTaString<char>& action, bool enabled) = 0;        // 15
    virtual void SetCheckedAction(const TTaString<char>& action, bool checked) = 0;        // 16
    virtual bool IsCheckedAction(const TTaString<char>& action) = 0;                       // 17
    virtual bool IsDockedWidget(const TTaString<char>& dock) = 0;                          // 18
    virtual void ShowDockWidget(const TTaString<char>& dock, bool show) = 0;               // 19
    virtual void SetUndo() = 0;                                                            // 20
    virtual void SetRedo() = 0;                                                            // 21
    virtual void SetModifier(EModifier modifier) = 0;                                      // 22
    virtual EModifier GetModifier() = 0;                                                   // 23
    virtual void SetActivedView(EActiveView view) = 0;                                     // 24
    virtual EActiveView GetActivedView() = 0;                                              // 25
    virtual void SetPivot(EPivot pivot) = 0;                                               // 26
    virtual EPivot GetPivot() = 0;                                                         // 27
    virtual void SetSurface(ESurface surface) = 0;                                         // 28
    virtual ESurface GetSurface() = 0;                                                     // 29
    virtual void SetObjectType(EObjectType type) = 0;                                      // 30
    virtual EObjectType GetObjectType() = 0;                                               // 31
    // Each axis has its own switch. Allowing movement along X alone takes three calls: X with
    // true, Y and Z with false.
    virtual void SetAllowedTranslateX(bool allowed) = 0;                                   // 32
    virtual bool IsAllowedTranslateX() = 0;                                                // 33
    virtual void SetAllowedTranslateY(bool allowed) = 0;                                   // 34
    virtual bool IsAllowedTranslateY() = 0;                                                // 35
    virtual void SetAllowedTranslateZ(bool allowed) = 0;                                   // 36
    virtual bool IsAllowedTranslateZ() = 0;                                                // 37
    // Snapping is also switched per axis, and the ruler and the grid have switches of their own in
    // 44 to 47. Each setter is followed directly by its getter, so an extension can read a state,
    // change it and put it back.
    virtual void SetActivedSnapX(bool active) = 0;                                         // 38
    virtual bool IsActivedSnapX() = 0;                                                     // 39
    virtual void SetActivedSnapY(bool active) = 0;                                         // 40
    virtual bool IsActivedSnapY() = 0;                                                     // 41
    virtual void SetActivedSnapZ(bool active) = 0;                                         // 42
    virtual bool IsActivedSnapZ() = 0;                                                     // 43
    virtual void SetActivedSnapRuler(bool active) = 0;                                     // 44
    virtual bool IsActivedSnapRuler() = 0;                                                 // 45
    virtual void SetActivedGrid(bool active) = 0;                                          // 46
    virtual bool IsActivedGrid() = 0;                                                      // 47
    virtual void SetShowDebugInfo(bool show) = 0;                                          // 48
    virtual bool IsShowDebugInfo() = 0;                                                    // 49
    virtual void SetLocalModification(bool local) = 0;                                     // 50
    virtual bool IsLocalModification() = 0;                                                // 51
    // This state has no setter in the interface, unlike the local modification flag before it: an
    // extension can only read it.
    virtual bool IsPrefabModification() = 0;                                               // 52
    virtual void SetFocusOn(const TTaString<char>& widget) = 0;                            // 53
    virtual void PickBufferNeedToUpdate() = 0;                                             // 54
    virtual void ClearPickedObject() = 0;                                                  // 55
    // The size bounds the index of GetPickedObject: with a size of 3, walk the indexes 0, 1 and 2.
    // Ask for it again after a call that can change the selection, such as ClearPickedObject or
    // SelectAllObjects.
    virtual int GetPickedObjectListSize() = 0;                                             // 56
    virtual CTaPickableObject* GetPickedObject(int index) = 0;                             // 57
    virtual void OpenEntity3SelectionWindow() = 0;                                         // 58
    virtual void OpenEntity2SelectionWindow() = 0;                                         // 59
    virtual void OpenParticleSystemSelectionWindow() = 0;                                  // 60
    virtual void OpenPrefabSelectionWindow() = 0;                                          // 61
    // One close operation and one query stand beside the four opening operations 58 to 61. The
    // query returns a bool, so it cannot tell which of the windows is open.
    virtual void CloseEntitySelectionWindow() = 0;                                         // 62
    virtual bool IsOpenEntitySelectionWindow() = 0;                                        // 63
    virtual void CloseMainWindow() = 0;                                                    // 64
    virtual void OpenGridOptionWindow() = 0;                                               // 65
    virtual void CloseGridOptionWindow() = 0;                                              // 66
    virtual void OpenSnapOptionWindow() = 0;                                               // 67
    virtual void CloseSnapOptionWindow() = 0;                                              // 68
    virtual void ChangeLevelName(const TTaString<char>& name) = 0;                         // 69
    // The need to save and the already saved state are two flags with a setter each. The interface
    // promises no link between them, so a caller that wants both changed sets both.
    virtual bool IsNeedToSave() = 0;                                                       // 70
    virtual void SetNeedToSave(bool need) = 0;                                             // 71
    virtual bool IsAlreadySave() = 0;                                                      // 72
    virtual void SetAlreadySave(bool saved) = 0;                                           // 73
    virtual void SelectAllObjects() = 0;                                                   // 74
    virtual const char* GetString(EString index) = 0;                                      // 75
    virtual void SetViewFront() = 0;                                                       // 76
    virtual void SetViewTop() = 0;                                                         // 77
    virtual void SetViewLeft() = 0;                                                        // 78
    virtual void OpenProjectSelectionWindow() = 0;                                         // 79
    virtual void OpenNewProjectWizard() = 0;                                               // 80
    virtual void OpenExtensionsWindow() = 0;                                               // 81
    virtual void OpenProjectSettingsWindow() = 0;                                          // 82
    // A bare pointer does not say how long the text stays valid, so copy it if it has to be kept.
    // GetTmpDirectoryPath below returns a string object the caller owns.
    virtual const char* GetCurrentProjectPath() = 0;                                       // 83
    virtual TTaString<char> GetTmpDirectoryPath() = 0;                                     // 84
    virtual void SetPlayPlugins() = 0;                                                     // 85
    virtual void SetPausePlugins() = 0;                                                    // 86
    virtual void SetStopPlugins() = 0;                                                     // 87
    virtual void OpenPluginsPropertiesWindow() = 0;                                        // 88
    virtual void OpenEnvironmentSettingsWindow() = 0;                                      // 89
    virtual void OpenImportFBXOpenFileDialog() = 0;                                        // 90
    virtual void OpenImportTerrainOpenFileDialog() = 0;                                    // 91
    virtual void BindProperties() = 0;                                                     // 92
    virtual void UnbindProperties() = 0;                                                   // 93
    virtual void CompileAssets() = 0;                                                      // 94
    // A target without an enumerator is passed by casting the compiler's own number, for instance
    // 11 for the platform 3DS or 8 for the interface GX2.
    virtual void CompileAssetsForPlatform(EPlatform platform, ERenderingAPI api, QProcess* process) = 0; // 95
    virtual const TTaString<char>& GetResourcePath() = 0;                                  // 96
    // From here to operation 99 the texts are QString instead of TTaString, so an extension that
    // calls these needs a Qt that is binary compatible with the editor's.
    virtual bool CopyRecursively(const QString& source, const QString& target) = 0;        // 97
    // The picture is written through the pointer and the bool reports the outcome, so test the
    // result before using the image. GetTgaSize follows the same pattern.
    virtual bool GetTgaData(const QString& file, QImage* image) = 0;                       // 98
    virtual bool GetTgaSize(const QString& file, QSize* size) = 0;                         // 99
    // The instance is never deleted through this.
    virtual ~ITaEditorInterface() = default;                                               // 100
};
