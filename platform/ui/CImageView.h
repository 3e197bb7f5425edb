#pragma once

#include "platform/ui/CWidget.h"

#include <string>

// A picture: a package asset ("img/Common/x.png") or an absolute file (a
// downloaded picture). A picture that is not there shows the texture cache's
// placeholder. The widget takes the picture's size unless a size was set, in
// which case the picture is stretched over the box.
class CImageView : public CWidget {
public:
    static CImageView* create();
    static CImageView* create(const std::string& fileName);
    CImageView();
    ~CImageView() override;
    bool init() override;
    bool init(const std::string& fileName);

    // The empty name removes the picture.
    void loadTexture(const std::string& fileName);
    const std::string& getTextureFile() const { return m_TextureFile; }
    CTexture* getTexture() const { return m_Texture.get(); }

protected:
    std::string m_TextureFile;
    CRefHolder<CTexture> m_Texture;
};
