<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
<context>
    <name>Kelvaro</name>
    <message>
        <source> 模式A [双图象拼合] </source>
        <translation> Mode A [blend two pictures] </translation>
    </message>
    <message>
        <source>单选框</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source> 背景图象 </source>
        <translation> Background </translation>
    </message>
    <message>
        <source> 叠加图象 </source>
        <translation> Overlay </translation>
    </message>
    <message>
        <source> 蒙板渐变 </source>
        <translation> Gradient </translation>
    </message>
    <message>
        <source> 模式A [预选执行区] </source>
        <translation> Mode A [actions] </translation>
    </message>
    <message>
        <source>选取背景..</source>
        <translation>Background..</translation>
    </message>
    <message>
        <source>选取叠加..</source>
        <translation>Overlay..</translation>
    </message>
    <message>
        <source>请选择设置蒙板渐变模式</source>
        <translation>Choose the mask gradient</translation>
    </message>
    <message>
        <source>从上到下渐变
从左到右渐变
从左上到右下渐变
从右上到左下渐变
从下到上渐变
从右到左渐变
从右下到左上渐变
从左下到右上渐变</source>
        <translation>Top to bottom
Left to right
Top left to bottom right
Top right to bottom left
Bottom to top
Right to left
Bottom right to top left
Bottom left to top right</translation>
    </message>
    <message>
        <source>  模式B [单图象加工] </source>
        <translation>  Mode B [one picture] </translation>
    </message>
    <message>
        <source> 导入图象 </source>
        <translation> Picture </translation>
    </message>
    <message>
        <source> 模式B [预选执行区] </source>
        <translation> Mode B [actions] </translation>
    </message>
    <message>
        <source>选取导入..</source>
        <translation>Import..</translation>
    </message>
    <message>
        <source> 图象生成及特效预览区 </source>
        <translation> Result and effect preview </translation>
    </message>
    <message>
        <source> 初步生成 </source>
        <translation> Composed </translation>
    </message>
    <message>
        <source> 特效预览 </source>
        <translation> Preview </translation>
    </message>
    <message>
        <source> 步骤 1 </source>
        <translation> Step 1 </translation>
    </message>
    <message>
        <source>初步完成
图标样式</source>
        <translation>Compose
the picture</translation>
    </message>
    <message>
        <source> 步骤 2 </source>
        <translation> Step 2 </translation>
    </message>
    <message>
        <source>提交确认
生成图标</source>
        <translation>Confirm,
build icons</translation>
    </message>
    <message>
        <source>Kelvaro 使用指南</source>
        <translation>Kelvaro user guide</translation>
    </message>
    <message>
        <source> 特效设置区 </source>
        <translation> Adjustments </translation>
    </message>
    <message>
        <source>&lt; 重 置 &gt;</source>
        <translation>&lt; Reset &gt;</translation>
    </message>
    <message>
        <source>柔化模糊</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>反色图式</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>锐化清晰</source>
        <translation>Sharpen</translation>
    </message>
    <message>
        <source>灰度图式</source>
        <translation>Greyscale</translation>
    </message>
    <message>
        <source>顺时旋转</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>增加亮度</source>
        <translation>Brighter</translation>
    </message>
    <message>
        <source>水平翻转</source>
        <translation>Flip</translation>
    </message>
    <message>
        <source>降低亮度</source>
        <translation>Darker</translation>
    </message>
    <message>
        <source>垂直翻转</source>
        <translation>Mirror</translation>
    </message>
    <message>
        <source>选择框</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>当前执行状态：</source>
        <translation>Status:</translation>
    </message>
    <message>
        <source>当前无任何模式执行</source>
        <translation>No mode chosen yet</translation>
    </message>
    <message>
        <source> 保存至同名文件夹 </source>
        <translation> Save to a new folder </translation>
    </message>
    <message>
        <source>将已勾选图标存至..</source>
        <translation>Save ticked icons to..</translation>
    </message>
    <message>
        <source> 辅助项目选择 </source>
        <translation> Level icons </translation>
    </message>
    <message>
        <source>打开辅助项目</source>
        <translation>Show levels</translation>
    </message>
    <message>
        <source> Blp画质 [数值越高 画质越好 容量越大] </source>
        <translation> BLP quality [higher: finer and larger] </translation>
    </message>
    <message>
        <source>默认数据为确保性质比的推荐值：</source>
        <translation>The default, best for size and looks:</translation>
    </message>
    <message>
        <source>当前无任何模式执行...</source>
        <translation>No mode chosen yet...</translation>
    </message>
    <message>
        <source> 选取背景 </source>
        <translation> Choose the background </translation>
    </message>
    <message>
        <source> 选取叠加 </source>
        <translation> Choose the overlay </translation>
    </message>
    <message>
        <source> 选取导入 </source>
        <translation> Choose a picture </translation>
    </message>
    <message>
        <source> 保存结果 </source>
        <translation> Save the result </translation>
    </message>
    <message>
        <source>当前执行模式A的操作</source>
        <translation>Working in Mode A</translation>
    </message>
    <message>
        <source>当前执行模式B的操作</source>
        <translation>Working in Mode B</translation>
    </message>
    <message>
        <source>准备执行Blp格式转换！</source>
        <translation>Starting the BLP conversion!</translation>
    </message>
    <message>
        <source>格式转换任务终止！</source>
        <translation>BLP conversion finished!</translation>
    </message>
    <message>
        <source>格式转换失败！</source>
        <translation>BLP conversion failed!</translation>
    </message>
    <message>
        <source>格式转换已中止，未保留任何文件！</source>
        <translation>Conversion stopped, no file kept!</translation>
    </message>
    <message>
        <source>关闭辅助项目</source>
        <translation>Hide levels</translation>
    </message>
    <message>
        <source>所有支持的图象类型|*.bmp;*.jpg;*.png;*.blp;*.tga|BMP图象(*.bmp)|*.bmp|JPG图象(*.jpg)|*.jpg|PNG图象(*.png)|*.png</source>
        <translation>All supported pictures|*.bmp;*.jpg;*.png;*.blp;*.tga|BMP pictures|*.bmp|JPG pictures|*.jpg|PNG pictures|*.png</translation>
    </message>
    <message>
        <source> 帮 助</source>
        <translation> Help</translation>
    </message>
    <message>
        <source>按游戏目录结构导出 (ReplaceableTextures)</source>
        <translation>Export in the game&apos;s folders (ReplaceableTextures)</translation>
    </message>
    <message>
        <source>%1 — %2 字节（画质 %3）</source>
        <translation>%1 — %2 bytes (quality %3)</translation>
    </message>
    <message>
        <source>%1 — 无法计算文件大小（画质 %2）</source>
        <translation>%1 — size unknown (quality %2)</translation>
    </message>
    <message>
        <source>%1 — 图标尚未生成</source>
        <translation>%1 — icons not built yet</translation>
    </message>
    <message>
        <source>已勾选 %1 个图标，共 %2 字节</source>
        <translation>%1 icons ticked, %2 bytes in all</translation>
    </message>
    <message>
        <source>已勾选 %1 个图标，部分文件大小无法计算</source>
        <translation>%1 icons ticked, some sizes unknown</translation>
    </message>
    <message>
        <source>图标尚未生成，生成后这里显示BLP文件的大小</source>
        <translation>No icons built yet: once built, this shows the BLP files&apos; size</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>复制工作图片</source>
        <translation>Copy the working picture</translation>
    </message>
    <message>
        <source>粘贴图片</source>
        <translation>Paste a picture</translation>
    </message>
    <message>
        <source>导入图片（模式B）...</source>
        <translation>Import a picture (Mode B)...</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>最近导入的图片</source>
        <translation>Recent pictures</translation>
    </message>
    <message>
        <source>（还没有导入过图片）</source>
        <translation>(no picture imported yet)</translation>
    </message>
    <message>
        <source>%1（模式A 背景）</source>
        <translation>%1 (Mode A background)</translation>
    </message>
    <message>
        <source>%1（模式A 叠加）</source>
        <translation>%1 (Mode A overlay)</translation>
    </message>
    <message>
        <source>%1（模式B）</source>
        <translation>%1 (Mode B)</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>Keyboard shortcuts</translation>
    </message>
    <message>
        <source>放大查看预览图标（在预览上双击或按回车）</source>
        <translation>Enlarge a preview icon (double-click it, or Enter)</translation>
    </message>
    <message>
        <source>图标放大查看</source>
        <translation>Enlarged icon</translation>
    </message>
    <message>
        <source>种类：%1</source>
        <translation>Kind: %1</translation>
    </message>
    <message>
        <source>文件：%1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>游戏中的路径：%1</source>
        <translation>Path in the game: %1</translation>
    </message>
    <message>
        <source>放大倍数：</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>复制图片</source>
        <translation>Copy image</translation>
    </message>
    <message>
        <source>复制游戏路径</source>
        <translation>Copy game path</translation>
    </message>
    <message>
        <source>保存为PNG...</source>
        <translation>Save as PNG...</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>放大查看：放大</source>
        <translation>Enlarged view: zoom in</translation>
    </message>
    <message>
        <source>放大查看：缩小</source>
        <translation>Enlarged view: zoom out</translation>
    </message>
    <message>
        <source>放大查看：复制图片</source>
        <translation>Enlarged view: copy image</translation>
    </message>
    <message>
        <source>放大查看：复制游戏路径</source>
        <translation>Enlarged view: copy game path</translation>
    </message>
    <message>
        <source>放大查看：保存为PNG</source>
        <translation>Enlarged view: save as PNG</translation>
    </message>
    <message>
        <source>放大查看：关闭</source>
        <translation>Enlarged view: close</translation>
    </message>
    <message>
        <source> 保存图标 </source>
        <translation> Save the icon </translation>
    </message>
    <message>
        <source>PNG图片 (*.png)|*.png</source>
        <translation>PNG pictures (*.png)|*.png</translation>
    </message>
    <message>
        <source>未能保存 %1：%2</source>
        <translation>Could not save %1: %2</translation>
    </message>
</context>
</TS>
